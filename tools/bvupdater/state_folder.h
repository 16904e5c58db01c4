#pragma once
// bvupdater's own files between runs: the demo player and the demo component files.
#include <string>

namespace bvupdater {

// $XDG_STATE_HOME/bvupdater, else ~/.local/state/bvupdater; empty when neither is set.
std::string StateFolder();

// The demo component files in STATE/firmware, written when any is missing. False with error.
bool EnsureDemoFirmware(const std::string& state, std::string* firmwareDir, std::string& error);

// The demo player STATE/player.bvp, made when missing with firmware older than the demo
// component files, sized for them. False with error.
bool EnsureDemoPlayer(const std::string& state, std::string* playerFile, std::string& error);

}  // namespace bvupdater
