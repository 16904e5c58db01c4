#pragma once
// <windows.h> and the Setup API for the clean-up library's Win32 sources. The seam's method
// names that are also Windows' A/W switching macros are freed here, as windows_api.h frees the
// platform's; the ANSI functions are called by their explicit names.
#include "platform/win32/windows_api.h"

#include <setupapi.h>

#undef CreateService
#undef OpenService
#undef StartService
#undef FindFirstFile
#undef FindNextFile
#undef DeleteFile
#undef RemoveDirectory
#undef GetWindowsDirectory
#undef OutputDebugString
