// BvUpdaterApp-sim.exe: BvUpdaterApp.exe's run on the real Windows platform, with a simulated
// PC on the player's side (hybrid_platform.h). For tests under Wine, never shipped.
//   BVSIM_PLAYER  the player image (bvplayer's format): loaded at the start, saved back at
//                 the end, so `bvplayer show` sees what the run wrote. Required.
//   BVSIM_OS      the Windows version the program is told: 98, me, 2000 or xp (default xp).
//   BVSIM_LANG    the user's language, hexadecimal LANGID (0407); default: Windows' own.
// The command line is the program's. A missing or unusable setting or player image: one line
// on stderr, exit status 2, nothing written; a player image that cannot be saved: one line,
// the run's status, else 1.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program_run.h"
#include "platform/win32/win32_platform.h"
#include "sim/pc/player_return.h"
#include "sim/pc/sim_pc.h"
#include "tests/windows/updater_sim/hybrid_platform.h"

namespace {

int Refuse(const std::string& message) {
    std::fprintf(stderr, "BvUpdaterApp-sim: %s\n", message.c_str());
    return 2;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool ParseOs(const std::string& name, sim::OsPreset* preset) {
    if (name.empty()) {
        *preset = sim::OsPreset::kWindowsXp;
        return true;
    }
    const bool offered = name == "98" || name == "me" || name == "2000" || name == "xp";
    return offered && sim::PresetFromName(name, preset);
}

bool ParseLangId(const std::string& text, std::uint16_t* langId) {
    *langId = 0;
    if (text.empty()) return true;
    if (text.size() > 4 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    *langId = static_cast<std::uint16_t>(std::strtoul(text.c_str(), nullptr, 16));
    return *langId != 0;
}

}  // namespace

int main() {
    const std::string playerPath = Environment("BVSIM_PLAYER");
    if (playerPath.empty()) return Refuse("BVSIM_PLAYER names no player image");
    sim::OsPreset os;
    if (!ParseOs(Environment("BVSIM_OS"), &os))
        return Refuse("BVSIM_OS is '" + Environment("BVSIM_OS") + "': 98, me, 2000 or xp");
    std::uint16_t langId;
    if (!ParseLangId(Environment("BVSIM_LANG"), &langId))
        return Refuse("BVSIM_LANG is '" + Environment("BVSIM_LANG") + "', not a LANGID such as 0407");

    sim::SimPc pc(os);
    sim::Player& player = pc.AddPlayer();
    std::string error;
    // A file that is not a player image is refused before anything could be written to it.
    if (!player.Load(playerPath, &error)) return Refuse(error);

    hybrid::HybridPlatform hybridPlatform(platform::win32::Instance(), pc,
                                          static_cast<char>(pc.SlotOf(player).letter), langId);
    const int exitCode = RunUpdaterProgram(hybridPlatform, platform::win32::CommandLineArguments());
    sim::LetPlayerReturn(pc.Time(), player);
    if (!player.Save(playerPath, &error)) {
        std::fprintf(stderr, "BvUpdaterApp-sim: the player could not be saved: %s\n", error.c_str());
        return exitCode != 0 ? exitCode : 1;
    }
    return exitCode;
}
