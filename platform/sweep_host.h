#pragma once
// What the clean-up library asks of the system itself: the version (ANSI query), the Windows
// folder, system message texts, the debug output and the thread's last system error.
#include <cstdint>

#include "platform/system_info.h"

namespace platform {

class ISweepHost {
public:
    virtual ~ISweepHost() = default;

    // GetVersionExA with the 148-byte structure; zeros when it fails.
    virtual OsVersion GetVersion() = 0;
    // As GetWindowsDirectoryA: the length without the terminator, or the size needed
    // (terminator included) when the buffer is too small, leaving the buffer unset.
    virtual std::uint32_t GetWindowsDirectory(char* buffer, std::uint32_t size) = 0;
    // FormatMessageA from the system table in the default language, inserts ignored; the
    // length of the text, 0 when there is none or it does not fit.
    virtual std::uint32_t FormatSystemMessage(std::uint32_t error, char* buffer,
                                              std::uint32_t size) = 0;
    virtual void OutputDebugString(const char* text) = 0;
    virtual std::uint32_t GetLastError() = 0;
};

}  // namespace platform
