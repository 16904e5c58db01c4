/*
 * Runs the update engine against the simulated PC the way the dialogs do: it opens the player,
 * releases it, then prints what the engine reports. The output covers open status, the failing
 * component for file errors, drive letter, chip revision, product versions, per-component versions
 * and whether an update fits without formatting. Version objects and lists come from the engine as
 * raw pointers and may be null. Each one prints as "none" in that case.
 */
#include "tools/bvprobe/engine_probe.h"

#include <cstdio>
#include <string>

#include "app/config_info.h"
#include "app/error_record.h"
#include "app/status.h"
#include "engine/updater.h"
#include "firmware/version_ptr_array.h"

namespace bvprobe {

namespace {

// The texts printed here are ASCII: version numbers and the configured display names.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A null version prints as "none" instead of failing.
std::string VersionText(const CBvVersionInfo* version) { return version ? Narrow(version->ToText()) : "none"; }

// Null when the list itself is missing or ElementPtr returns null for the index.
const CBvVersionInfo* At(CBvVersionInfoPtrArray* list, uint32_t index) {
    CBvVersionInfo** element = list ? list->ElementPtr(index) : nullptr;
    return element ? *element : nullptr;
}

}  // namespace

int RunEngine() {
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    const int32_t status = engine.OpenPlayer();
    // As start-up and the details button do: the volume goes back to the system at once.
    engine.ReleasePlayer();

    std::printf("status: %s (%d)\n", BvStatusName(status), status);
    if (status == ERR_FILE_OPEN || status == ERR_FILE_READ) {
        // The error record holds the index of the component whose file failed; the config turns it
        // into the file name.
        const uint8_t component = engine.GetErrorRecord()->GetComponentIndex();
        std::string file;
        config.GetComponentFileName(component, file);
        std::printf("failed component: %u %s\n", unsigned{component}, file.c_str());
    }
    const wchar_t letter = engine.GetDriveLetter();
    // A zero letter means no drive letter; otherwise the wide character is cut to one byte.
    std::printf("drive letter: %s\n", letter ? std::string(1, static_cast<char>(letter)).c_str() : "none");
    uint16_t chip = 0;
    engine.GetChipRevision(chip);
    std::printf("chip revision: 0x%04x\n", chip);

    CBvVersionInfo *current = nullptr, *upgrade = nullptr;
    engine.GetProductVersions(current, upgrade);
    std::printf("current product version: %s\n", VersionText(current).c_str());
    std::printf("upgrade product version: %s\n", VersionText(upgrade).c_str());

    CBvVersionInfoPtrArray *currentList = nullptr, *upgradeList = nullptr;
    engine.GetVersionLists(currentList, upgradeList);
    uint8_t components = 0;
    config.GetComponentCount(components);
    // Config components are numbered from 1, while the version lists are indexed from 0, hence
    // index - 1.
    for (uint8_t index = 1; index <= components; ++index) {
        std::wstring name;
        config.GetComponentDisplayName(index, name);
        std::printf("component %u %s: current %s upgrade %s\n", unsigned{index}, Narrow(name).c_str(),
                    VersionText(At(currentList, index - 1u)).c_str(), VersionText(At(upgradeList, index - 1u)).c_str());
    }

    int32_t fits = 0;
    engine.CanUpdateWithoutFormat(fits);
    engine.ReleasePlayer();
    std::printf("fits: %d\n", fits);
    // ERR_FORMAT_NEEDED still counts as success: the player was opened, it just needs formatting.
    return status == ERR_OK || status == ERR_FORMAT_NEEDED ? 0 : 1;
}

}  // namespace bvprobe
