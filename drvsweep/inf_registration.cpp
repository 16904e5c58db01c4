// RegisterInf, UpdateInf and CopyBvumsInfVIDPIDs: the player's INF files and its hardware id
// in a copy of the USB mass-storage INF text.
#include "drvsweep/exports.h"
#include "drvsweep/player_identity.h"
#include "drvsweep/text.h"
#include "platform/sweep.h"

using namespace drvsweep;

namespace {

// folder + infName as they stand (the folder brings its own backslash) into the INF store.
std::int32_t CopyIntoInfStore(const char* folder, const char* infName, std::uint32_t copyStyle) {
    char path[260];
    if (!FormatInto(path, sizeof path, "%s%s", folder, infName)) return -1;
    return platform::Sweep().Inf().CopyOemInf(path, folder, platform::kSpostPath, copyStyle) ? 0 : -1;
}

// Each line of the INF's "Microsoft" section under the generic USB description key.
void CopyModelLines(platform::Handle inf, platform::Handle out) {
    platform::ISweepInf& infs = platform::Sweep().Inf();
    platform::ISweepFiles& files = platform::Sweep().Files();
    platform::InfContext line;
    if (!infs.FindFirstLine(inf, "Microsoft", &line)) return;
    files.WriteText(out, "\n");
    do {
        char text[260];
        std::uint32_t required = 0;
        if (!infs.GetLineText(line, text, sizeof text, &required)) continue;
        files.WriteText(out, "%USB\\Generic.DeviceDesc%=");
        files.WriteText(out, text);
        files.WriteText(out, "\n");
    } while (infs.FindNextLine(&line));
}

}  // namespace

std::int32_t DRVSWEEP_CALL RegisterInf(const char* folder, const char* infName) {
    return CopyIntoInfStore(folder, infName, platform::kSpCopyNoOverwrite);
}

std::int32_t DRVSWEEP_CALL UpdateInf(const char* folder, const char* infName) {
    return CopyIntoInfStore(folder, infName, platform::kSpCopyReplaceOnly | platform::kSpCopyNewerOrSame);
}

std::int32_t DRVSWEEP_CALL CopyBvumsInfVIDPIDs(const char* infPath, const char* outPath) {
    platform::ISweepInf& infs = platform::Sweep().Inf();
    platform::ISweepFiles& files = platform::Sweep().Files();
    // An INF that does not open has no lines to copy; it is not searched.
    const platform::Handle inf = infs.OpenInfFile(infPath);
    const bool infOpen = inf != platform::kInvalidHandle;
    const platform::Handle out = files.OpenTextForAppend(outPath);
    if (out == platform::kNullHandle) {
        if (infOpen) infs.CloseInfFile(inf);
        return 0;
    }
    if (infOpen) CopyModelLines(inf, out);
    char hardwareId[32];
    FormatInto(hardwareId, sizeof hardwareId, "VID_%04X&PID_%04X", kPlayerUsbVendor, kPlayerUsbProduct);
    files.WriteText(out, "%USB\\Generic.DeviceDesc%=Generic.install,USB\\");
    files.WriteText(out, hardwareId);
    files.WriteText(out, "\n\n");
    if (infOpen) infs.CloseInfFile(inf);
    files.CloseText(out);
    return 1;
}
