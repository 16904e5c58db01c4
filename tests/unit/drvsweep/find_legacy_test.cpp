// FindLegacyPlayers: the first installed legacy player by table order, its name corrected.
#include <cstring>
#include <string>

#include "drvsweep/exports.h"
#include "drvsweep/legacy_players.h"
#include "sweep_pc.h"

namespace {

using namespace sweeptest;
using drvsweep::kLegacyPlayers;

// Installed programs are looked up under this root by each record's uninstall key.
const std::string kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Installs a record by giving its uninstall key a DisplayName, which is what makes the record
// count.
void Install(SweepPc& pc, size_t record, const std::string& displayName) {
    pc.SetString(kHklm, kUninstall + kLegacyPlayers[record].uninstallKey, "DisplayName", displayName);
}

struct Found {
    int32_t result;
    uint16_t index;
    std::string name;
};

Found Find() {
    // 0xBEEF is a sentinel, so an index left unwritten can be detected.
    Found found{0, 0xBEEF, std::string()};
    char name[128];
    // Filling the buffer with '#' and terminating it at 127 makes an untouched buffer read back as
    // 127 '#'.
    std::memset(name, '#', sizeof name);
    name[127] = '\0';
    found.result = FindLegacyPlayers(&found.index, name);
    found.name = name;
    return found;
}

TEST(FindLegacyPlayers, NothingInstalledLeavesTheOutputsAlone) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    Found found = Find();
    EXPECT_EQ(found.result, 0);
    EXPECT_EQ(found.index, 0xBEEF);
    EXPECT_EQ(found.name, std::string(127, '#'));
    EXPECT_EQ(pc.Trace(), "");
    pc.ExpectNothingOpen();
}

// Records 30 and 12 are both installed, and the lower table index wins.
TEST(FindLegacyPlayers, TheLowerTableIndexWins) {
    SweepPc pc(sim::OsPreset::kWindows98);
    Install(pc, 30, "Vormelik Stick");
    Install(pc, 12, "Praxilum Audio");
    Found found = Find();
    EXPECT_EQ(found.result, 1);
    EXPECT_EQ(found.index, 12);
    // This record's name comes back exactly as stored, with no correction.
    EXPECT_EQ(found.name, "Praxilum Audio");
    pc.ExpectNothingOpen();
}

TEST(FindLegacyPlayers, CorrectsDisplayNamesInAnyLetterCase) {
    // Both letter cases are replaced with the same fixed full name.
    for (const char* shown : {"MP3 Jukebox 2000", "mp3 JUKEBOX 2000"}) {
        SweepPc pc(sim::OsPreset::kWindowsXp);
        Install(pc, 7, shown);
        Found found = Find();
        EXPECT_EQ(found.result, 1);
        EXPECT_EQ(found.index, 7);
        EXPECT_EQ(found.name, "Tandruse MP3 Jukebox 2000") << shown;
    }
}

TEST(FindLegacyPlayers, AnUninstallKeyWithoutDisplayNameDoesNotCount) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // An uninstall key with only another value does not count, so the search moves on to record 9.
    pc.SetString(kHklm, kUninstall + kLegacyPlayers[3].uninstallKey, "UninstallString", "x");
    Install(pc, 9, "Pocket Beat Manager");
    Found found = Find();
    EXPECT_EQ(found.index, 9);
    EXPECT_EQ(found.name, "Kobalvyn Pocket Beat Manager");
}

// The name buffer holds 128 bytes: a longer value is not read, and a value that fills the
// buffer without its terminator is cut, never copied past the caller's buffer.
TEST(FindLegacyPlayers, ReadsDisplayNamesWithinTheirBuffer) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // A 128-character name needs 129 bytes, one more than the buffer. Record 1 is skipped and
    // record 2 is found.
    Install(pc, 1, std::string(128, 'L'));  // 129 bytes with its terminator
    platform::RegKey key = 0;
    const std::string path = kUninstall + kLegacyPlayers[2].uninstallKey;
    pc.AddKey(kHklm, path);
    ASSERT_EQ(pc.Sweep().Registry().OpenKey(kHklm, path.c_str(), platform::kKeyAllAccess, &key), 0);
    const std::string unterminated(128, 'U');
    // Writing through the raw key with an explicit length of 128 stores the U's with no
    // terminator.
    ASSERT_EQ(pc.Sweep().Registry().SetValue(key, "DisplayName", platform::kRegSz,
                                             unterminated.data(), 128), 0);
    pc.Sweep().Registry().CloseKey(key);
    Found found = Find();
    EXPECT_EQ(found.result, 1);
    EXPECT_EQ(found.index, 2);
    // The last of the 128 bytes gives way to a terminator, leaving 127 U's.
    EXPECT_EQ(found.name, std::string(127, 'U'));
}

}  // namespace
