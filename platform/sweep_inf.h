#pragma once
// INF files through the Setup API: Windows-4 style files read by section and line, and the
// copy of an INF into the system's INF store. Failures set the thread's last system error.
#include <cstdint>

#include "platform/types.h"

namespace platform {

constexpr std::uint32_t kSpostPath = 1;            // the source media is a path
constexpr std::uint32_t kSpCopyReplaceOnly = 0x2;  // only over an existing copy
constexpr std::uint32_t kSpCopyNewerOrSame = 0x4;  // only with a newer or equal version
constexpr std::uint32_t kSpCopyNoOverwrite = 0x8;  // never over an existing copy

// Where a line search stands (Windows' INFCONTEXT).
struct InfContext {
    std::uintptr_t inf = 0;
    std::uintptr_t currentInf = 0;
    std::uint32_t section = 0;
    std::uint32_t line = 0;
};

class ISweepInf {
public:
    virtual ~ISweepInf() = default;

    // As SetupOpenInfFileA with the Windows-4 style; kInvalidHandle on failure.
    virtual Handle OpenInfFile(const char* path) = 0;
    // The first line of a section, then the following ones.
    virtual bool FindFirstLine(Handle inf, const char* section, InfContext* context) = 0;
    virtual bool FindNextLine(InfContext* context) = 0;
    // As SetupGetLineTextA: the line's fields after its key, separated by commas, with
    // strings substituted; 122 with *required set when the buffer is too small.
    virtual bool GetLineText(const InfContext& context, char* buffer, std::uint32_t size,
                             std::uint32_t* required) = 0;
    virtual void CloseInfFile(Handle inf) = 0;

    // As SetupCopyOEMInfA without a destination name returned.
    virtual bool CopyOemInf(const char* sourcePath, const char* mediaLocation,
                            std::uint32_t mediaType, std::uint32_t copyStyle) = 0;
};

}  // namespace platform
