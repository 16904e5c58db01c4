/*
 * Reports facts about the running Windows host through SweepHost: its version, its Windows
 * directory, the system text for an error code and the last error code. It also sends text to an
 * attached debugger.
 */
#include "platform/win32/sweep_classes.h"
#include "platform/win32/sweep_windows_api.h"

namespace platform {
namespace win32 {

// GetVersionExA checks dwOSVersionInfoSize, so the build stops here if the structure's size ever
// differs from this one.
static_assert(sizeof(OSVERSIONINFOA) == 148, "the ANSI version query's structure");

OsVersion SweepHost::GetVersion() {
    OSVERSIONINFOA info;
    ZeroMemory(&info, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    OsVersion version;
    // If the query fails, the OsVersion is returned as its constructor left it.
    if (::GetVersionExA(&info)) {
        version.major = info.dwMajorVersion;
        version.minor = info.dwMinorVersion;
        version.build = info.dwBuildNumber;
        version.platformId = info.dwPlatformId;
    }
    return version;
}

std::uint32_t SweepHost::GetWindowsDirectory(char* buffer, std::uint32_t size) {
    return ::GetWindowsDirectoryA(buffer, size);
}

std::uint32_t SweepHost::FormatSystemMessage(std::uint32_t error, char* buffer,
                                             std::uint32_t size) {
    // Returns the number of characters written, or zero on failure, in the user's default
    // language.
    return ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                            error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, size, nullptr);
}

void SweepHost::OutputDebugString(const char* text) { ::OutputDebugStringA(text); }

std::uint32_t SweepHost::GetLastError() { return ::GetLastError(); }

}  // namespace win32
}  // namespace platform
