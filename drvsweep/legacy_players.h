#pragma once
// The earlier players whose traces the library removes: one record per product of the chip
// maker's earlier chip generations, and the corrections of the names their installers left.
#include <cstddef>

namespace drvsweep {

// ANSI fields, each zero-terminated and zero-padded to its size.
struct LegacyPlayerRecord {
    char uninstallKey[40];  // key under ...\CurrentVersion\Uninstall marking it installed
    char classGuid[40];     // device class of its driver, "{...}"
    char vendor[10];        // SCSI vendor identification, 8 characters as in INQUIRY data
    char product[12];       // enumerator name of its driver
};
static_assert(sizeof(LegacyPlayerRecord) == 102, "a record is 102 bytes");

constexpr size_t kLegacyPlayerCount = 38;
extern const LegacyPlayerRecord kLegacyPlayers[kLegacyPlayerCount];

struct NameCorrection {
    const char* from;
    const char* to;
};

// Display names that do not begin with the company: the name FindLegacyPlayers gives instead.
constexpr size_t kFoundNameCorrectionCount = 2;
extern const NameCorrection kFoundNameCorrections[kFoundNameCorrectionCount];
// The one product whose key under its company differs from its (corrected) name.
extern const NameCorrection kProductKeyCorrection;

// The one product that keeps a second key tree under SOFTWARE: its version key, then the
// parent, in the order they are deleted.
struct ExtraProductKeys {
    const char* product;
    const char* keys[2];
};
extern const ExtraProductKeys kExtraProductKeys;

}  // namespace drvsweep
