// FindLegacyPlayers: the first legacy player whose uninstall entry names it.
#include <cstring>

#include "drvsweep/exports.h"
#include "drvsweep/legacy_players.h"
#include "drvsweep/paths.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"

using namespace drvsweep;

std::int32_t DRVSWEEP_CALL FindLegacyPlayers(std::uint16_t* index, char* name) {
    // Records are tried in table order, so the first with a readable DisplayName wins and its
    // position becomes *index.
    for (size_t r = 0; r < kLegacyPlayerCount; ++r) {
        char path[260];
        if (!FormatInto(path, sizeof path, "%s\\%s", kUninstallKey, kLegacyPlayers[r].uninstallKey)) {
            continue;
        }
        RegistryKey key;
        if (!key.Open(platform::kHkeyLocalMachine, path, platform::kKeyRead)) continue;
        char displayName[128];
        if (!key.ReadString("DisplayName", displayName, sizeof displayName)) continue;
        const char* found = displayName;
        // Every correction is compared, so a later match would override an earlier one; a name
        // matching none is copied as read, at most 127 characters and its terminator.
        for (const NameCorrection& correction : kFoundNameCorrections) {
            if (EqualsNoCase(displayName, correction.from)) found = correction.to;
        }
        std::strcpy(name, found);
        *index = static_cast<std::uint16_t>(r);
        return 1;
    }
    return 0;
}
