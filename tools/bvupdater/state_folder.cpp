/*
 * Supplies bvupdater's fallback inputs: the state folder path taken from XDG_STATE_HOME or HOME,
 * the demo component files in its firmware subfolder, and a demo player image. The firmware check
 * asks CBvConfigInfo for the component file names and writes the demo release again when any of
 * them is absent. The player is built once, from an older demo release written to a temporary
 * subfolder that is removed afterwards.
 */
#include "tools/bvupdater/state_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/config_info.h"
#include "tools/bvpack/demo_files.h"
#include "tools/bvplayer/new_player.h"

namespace bvupdater {

namespace {

// Capacity handed to CreatePlayerImage: 256 << 20, that is 268,435,456.
constexpr uint64_t kDemoCapacity = 256ull << 20;

// Component indices run from 1 to the count, so a count of 0 makes this true; a stat error counts
// as a missing file.
bool AllComponentFilesIn(const std::filesystem::path& dir) {
    CBvConfigInfo config;
    uint8_t count = 0;
    config.GetComponentCount(count);
    std::error_code ec;
    for (uint8_t index = 1; index <= count; ++index) {
        std::string name;
        config.GetComponentFileName(index, name);
        if (!std::filesystem::is_regular_file(dir / name, ec)) return false;
    }
    return true;
}

}  // namespace

std::string StateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] != '\0') return (std::filesystem::path(state) / "bvupdater").string();
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return (std::filesystem::path(home) / ".local" / "state" / "bvupdater").string();
    return std::string();
}

bool EnsureDemoFirmware(const std::string& state, std::string* firmwareDir, std::string& error) {
    const std::filesystem::path dir = std::filesystem::path(state) / "firmware";
    *firmwareDir = dir.string();
    if (AllComponentFilesIn(dir)) return true;
    std::vector<std::string> written;
    return WriteDemoFiles(dir.string(), kDemoRelease, &written, error);
}

bool EnsureDemoPlayer(const std::string& state, std::string* playerFile, std::string& error) {
    const std::filesystem::path player = std::filesystem::path(state) / "player.bvp";
    *playerFile = player.string();
    std::error_code ec;
    // Any existing file counts here; whether it really is a player image is left to Player::Load
    // in main.
    if (std::filesystem::exists(player, ec)) return true;
    // The older release's files serve only to make the player; they do not stay.
    const std::filesystem::path older = std::filesystem::path(state) / "older-firmware";
    std::vector<std::string> written;
    bool made = WriteDemoFiles(older.string(), kOlderDemoRelease, &written, error) &&
                bvplayer::CreatePlayerImage(player.string(), kDemoCapacity, older.string(), nullptr, &error);
    // The folder is removed whether or not the player was made; a removal error is ignored through
    // ec.
    std::filesystem::remove_all(older, ec);
    return made;
}

}  // namespace bvupdater
