/* The version names the guards below use, as a MinGW-w64 sdkddkver.h defines them. */
#define _WIN32_WINNT_WINXP 0x0501
#define _WIN32_WINNT_VISTA 0x0600
#define _WIN32_WINNT_WIN7 0x0601
#define NTDDI_WINXP 0x05010000
#define NTDDI_WIN6 0x06000000
#define NTDDI_VISTA NTDDI_WIN6
