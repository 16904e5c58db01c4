/* Each function's name says whether the list of Vista functions must hold it. */
WINBASEAPI BOOL WINAPI OnXp(void);
#if _WIN32_WINNT >= 0x0600
/* The guard compares against 0x0600, the _WIN32_WINNT value that sdkddkver.h gives Vista. */
WINBASEAPI BOOL WINAPI VistaPlain(void);
#endif
#if (_WIN32_WINNT >= _WIN32_WINNT_WIN7)
/* The guard uses the symbolic Windows 7 value 0x0601, which is above Vista's, and the declaration
   puts the name on the next line. */
WINBASEAPI BOOL WINAPI
  VistaSymbolicSevenNameOnNextLine(void);
#endif
#if NTDDI_VERSION >= NTDDI_VISTA
/* NTDDI_VISTA is defined as NTDDI_WIN6, 0x06000000, so this NTDDI guard starts at Vista. */
STDAPI VistaStdApi(void);
/* STDAPI_ puts the return type in parentheses before the name. */
STDAPI_(BOOL) VistaStdApiTyped(void);
#endif
#if _WIN32_WINNT >= 0x0501
/* 0x0501 is XP, so this guard still admits versions below Vista. */
WINBASEAPI BOOL WINAPI OnXpGuarded(void);
#endif
#if _WIN32_WINNT < 0x0600
WINBASEAPI BOOL WINAPI OnXpBelowVista(void);
#else
/* The #else of a below-Vista test is the Vista side. */
WINBASEAPI BOOL WINAPI VistaElseOfBelow(void);
#endif
#if _WIN32_WINNT >= 0x0600
WINBASEAPI BOOL WINAPI VistaIfBranch(void);
#else
/* The #else of a Vista test covers only versions below Vista. */
WINBASEAPI BOOL WINAPI OnXpElseOfVista(void);
#endif
#if _WIN32_WINNT >= 0x0502
WINBASEAPI BOOL WINAPI OnXp64(void);
#elif _WIN32_WINNT >= 0x0600
/* This branch is reached only when the first condition fails. */
WINBASEAPI BOOL WINAPI VistaElif(void);
#endif
#if WINAPI_FAMILY_PARTITION (WINAPI_PARTITION_DESKTOP) || _WIN32_WINNT >= 0x0A00
/* The desktop-partition test alone can admit this branch, so the declaration does not depend on
   Vista. */
WINBASEAPI BOOL WINAPI OnXpDesktopOrTen(void);
#endif
#if defined (FOO) && (WINVER >= 0x0602)
WINUSERAPI BOOL WINAPI VistaFooAndEight(void);
#endif
#ifdef FOO
#if _WIN32_WINNT >= 0x0600
WINBASEAPI BOOL WINAPI VistaNested(void);
#endif
WINBASEAPI BOOL WINAPI OnXpInIfdef(void);
#endif
#if _WIN32_WINNT >= 0x0600
/* WINBASEAPI BOOL WINAPI CommentedOut(void); */
typedef BOOL (WINAPI *PFN_VISTA)(void);
#define VISTA_MACRO(x) WINAPI MacroBody(x)
/* The same function is declared again, without a guard, in sub/more.h. */
WINBASEAPI BOOL WINAPI OnXpDeclaredTwice(void);
#endif
