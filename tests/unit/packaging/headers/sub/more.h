/* A second declaration outside any guard: the function is not Vista-only. */
WINBASEAPI BOOL WINAPI OnXpDeclaredTwice(void);
#if _WIN32_WINNT > 0x05FF
WINBASEAPI BOOL WINAPI VistaGreaterThan(void);
#endif
#if !(_WIN32_WINNT < 0x0600)
WINBASEAPI BOOL WINAPI VistaNotBelow(void);
#endif
#if NTDDI_VERSION >= NTDDI_WINXP
WINBASEAPI BOOL NTAPI OnXpNtddi(void);
#endif
