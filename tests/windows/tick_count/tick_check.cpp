// tick_check.exe: calls GetTickCount64 as the static runtime does (an imported function), which
// the Win32 seam's import slot answers, and prints it beside kernel32's own GetTickCount64 and
// GetTickCount, read right after: "SLOT n", "KERNEL n" (or "KERNEL none"), "TICK n".
#include <cstdio>

#include "platform/win32/windows_api.h"

// The program is built for XP, so <windows.h> leaves the Vista function undeclared.
extern "C" __declspec(dllimport) ULONGLONG WINAPI GetTickCount64();

int main() {
    using TickCount64 = ULONGLONG(WINAPI*)();
    const ULONGLONG slot = GetTickCount64();
    FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64");
    const TickCount64 kernel = reinterpret_cast<TickCount64>(reinterpret_cast<void*>(found));
    const ULONGLONG kernelTick = kernel != nullptr ? kernel() : 0;
    const DWORD tick = GetTickCount();
    std::printf("SLOT %llu\n", static_cast<unsigned long long>(slot));
    if (kernel != nullptr) {
        std::printf("KERNEL %llu\n", static_cast<unsigned long long>(kernelTick));
    } else {
        std::puts("KERNEL none");
    }
    std::printf("TICK %lu\n", static_cast<unsigned long>(tick));
    return 0;
}
