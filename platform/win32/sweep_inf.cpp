/*
 * Wraps the Setup API's INF calls behind SweepInf, converting INFCONTEXT to and from the library's
 * InfContext so that callers never see Windows types. A caller opens a file with OpenInfFile and
 * walks a section with FindFirstLine, then repeated FindNextLine calls on the same context. It
 * reads each line with GetLineText and finishes with CloseInfFile. CopyOemInf stands apart from
 * that sequence.
 */
#include "platform/win32/sweep_classes.h"
#include "platform/win32/sweep_windows_api.h"

namespace platform {
namespace win32 {

namespace {

// The pointer fields travel as integers in InfContext, and ToWin and FromWin convert both ways
// without loss, so a context survives the round trip through FindNextLine.
INFCONTEXT ToWin(const InfContext& context) {
    INFCONTEXT windows;
    windows.Inf = reinterpret_cast<PVOID>(context.inf);
    windows.CurrentInf = reinterpret_cast<PVOID>(context.currentInf);
    windows.Section = context.section;
    windows.Line = context.line;
    return windows;
}

InfContext FromWin(const INFCONTEXT& windows) {
    InfContext context;
    context.inf = reinterpret_cast<std::uintptr_t>(windows.Inf);
    context.currentInf = reinterpret_cast<std::uintptr_t>(windows.CurrentInf);
    context.section = windows.Section;
    context.line = windows.Line;
    return context;
}

}  // namespace

Handle SweepInf::OpenInfFile(const char* path) {
    return reinterpret_cast<Handle>(::SetupOpenInfFileA(path, nullptr, INF_STYLE_WIN4, nullptr));
}

bool SweepInf::FindFirstLine(Handle inf, const char* section, InfContext* context) {
    INFCONTEXT windows;
    if (!::SetupFindFirstLineA(reinterpret_cast<HINF>(inf), section, nullptr, &windows)) return false;
    *context = FromWin(windows);
    return true;
}

bool SweepInf::FindNextLine(InfContext* context) {
    INFCONTEXT current = ToWin(*context);
    INFCONTEXT next;
    if (!::SetupFindNextLine(&current, &next)) return false;
    *context = FromWin(next);
    return true;
}

bool SweepInf::GetLineText(const InfContext& context, char* buffer, std::uint32_t size,
                           std::uint32_t* required) {
    INFCONTEXT windows = ToWin(context);
    DWORD needed = 0;
    // With a null buffer and a size of zero, the call only reports the needed length, terminating
    // null included, through required.
    const BOOL ok = ::SetupGetLineTextA(&windows, nullptr, nullptr, nullptr, buffer, size, &needed);
    if (required != nullptr) *required = needed;
    return ok != FALSE;
}

void SweepInf::CloseInfFile(Handle inf) { ::SetupCloseInfFile(reinterpret_cast<HINF>(inf)); }

bool SweepInf::CopyOemInf(const char* sourcePath, const char* mediaLocation,
                          std::uint32_t mediaType, std::uint32_t copyStyle) {
    return ::SetupCopyOEMInfA(sourcePath, mediaLocation, mediaType, copyStyle, nullptr, 0, nullptr,
                              nullptr) != FALSE;
}

}  // namespace win32
}  // namespace platform
