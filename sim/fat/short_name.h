#pragma once
// 8.3 names as a FAT directory entry stores them: eleven bytes, the base name and the
// extension each padded with blanks, in upper case.
#include <cstdint>
#include <string>

namespace sim {

constexpr size_t kShortNameLength = 11;

// "settings.dat" -> "SETTINGS DAT". False for a name that is not 8.3: empty, more than 8 + 3
// characters, a second dot, a blank or a character a short name cannot hold.
bool ToShortName(const std::string& name, uint8_t out[kShortNameLength]);
// "SETTINGS DAT" -> "SETTINGS.DAT"; a leading 05h stands for E5h.
std::string FromShortName(const uint8_t stored[kShortNameLength]);

}  // namespace sim
