// The library's text helpers and its operating-system tests.
#include <cstring>
#include <string>

#include "drvsweep/os_version.h"
#include "drvsweep/text.h"
#include "sweep_pc.h"

namespace {

// The product id is padded with underscores or cut to exactly 11 characters. "KR-4471 Nova    "
// becomes "KR-4471 Nov".
TEST(PadProductId, GivesElevenCharactersPaddedWithUnderscores) {
    struct Case {
        const char* text;
        const char* padded;
    };
    const Case cases[] = {
        {"ABC", "ABC________"},
        {"", "___________"},
        {"ZVPLAY2", "ZVPLAY2____"},
        {"LMBRHYTHM11", "LMBRHYTHM11"},
        {"KR-4471 Nova    ", "KR-4471 Nov"},
    };
    for (const Case& c : cases) {
        // The buffer is prefilled with '#', so a missing terminator or padding would show in the
        // comparison.
        char out[12];
        std::memset(out, '#', sizeof out);
        drvsweep::PadProductId(out, c.text);
        EXPECT_STREQ(out, c.padded) << c.text;
    }
}

// Cuts after the last character that is not a space, but never looks at the first one. Hence "   "
// and " " both become " ", while "" stays empty.
TEST(TrimTrailingSpaces, CutsAfterTheLastNonBlankButNeverExaminesTheFirst) {
    struct Case {
        const char* text;
        const char* trimmed;
    };
    const Case cases[] = {
        {"ORV     ", "ORV"}, {"KR-4471 Nova    ", "KR-4471 Nova"}, {"   ", " "}, {" ", " "}, {"", ""},
        {"A B", "A B"},
    };
    for (const Case& c : cases) {
        char text[32];
        std::strcpy(text, c.text);
        drvsweep::TrimTrailingSpaces(text);
        EXPECT_STREQ(text, c.trimmed) << '"' << c.text << '"';
    }
}

TEST(TextHelpers, CompareWithoutCase) {
    EXPECT_TRUE(drvsweep::EqualsNoCase("BvScsi.MPD", "bvscsi.mpd"));
    // Strings of different lengths never compare equal, even when one is a prefix of the other.
    EXPECT_FALSE(drvsweep::EqualsNoCase("bvscsi.mpd", "bvscsi.mp"));
    EXPECT_TRUE(drvsweep::BeginsWithNoCase("usb\\vid_3a9c&pid_7100&rev_0001", "USB\\Vid_3A9C&Pid_7100"));
    // A text shorter than the prefix does not begin with it.
    EXPECT_FALSE(drvsweep::BeginsWithNoCase("USB\\Vid_3A9C", "USB\\Vid_3A9C&Pid_7100"));
}

// The 8-byte buffer holds the 7 characters of "abc\def" plus the terminator. "abc\defg" needs 9
// bytes, so FormatInto returns false and leaves an empty string.
TEST(TextHelpers, FormatIntoRefusesWhatDoesNotFit) {
    char buffer[8];
    EXPECT_TRUE(drvsweep::FormatInto(buffer, sizeof buffer, "%s\\%s", "abc", "def"));
    EXPECT_STREQ(buffer, "abc\\def");
    EXPECT_FALSE(drvsweep::FormatInto(buffer, sizeof buffer, "%s\\%s", "abc", "defg"));
    EXPECT_STREQ(buffer, "");
}

TEST(TextHelpers, NamesThatStayBelowTheirParent) {
    // A key name must be non-empty and contain no backslash. A forward slash is allowed.
    EXPECT_TRUE(drvsweep::IsKeyName("Tandruse"));
    EXPECT_TRUE(drvsweep::IsKeyName("MP3/WMA"));
    EXPECT_FALSE(drvsweep::IsKeyName(""));
    EXPECT_FALSE(drvsweep::IsKeyName("Microsoft\\Windows"));
    EXPECT_TRUE(drvsweep::IsFolderName("Tandruse MP3 Jukebox 2000"));
    // A folder name may not be empty, "." or "..", and may not contain either slash or a colon.
    for (const char* name : {"", ".", "..", "a\\b", "a/b", "C:x"}) {
        EXPECT_FALSE(drvsweep::IsFolderName(name)) << name;
    }
    // A sub-key path needs at least one character that is not a backslash. Leading and trailing
    // backslashes are allowed.
    for (const char* path : {"{4D36E967-E325-11CE-BFC1-08002BE10318}\\0001", "a", "\\a", "a\\"})
        EXPECT_TRUE(drvsweep::IsSubKeyPath(path)) << path;
    for (const char* path : {"", "\\", "\\\\"}) EXPECT_FALSE(drvsweep::IsSubKeyPath(path)) << path;
}

// NT 4.0 counts as both NT and classic version 4. Windows Me is neither, and Windows 98 is classic
// but not NT.
TEST(OperatingSystemTests, ClassicVersionFourIncludesNt4) {
    struct Case {
        sim::OsPreset preset;
        bool nt, me, classic;
    };
    const Case cases[] = {
        {sim::OsPreset::kWindows98, false, false, true},
        {sim::OsPreset::kWindowsNt4, true, false, true},
        {sim::OsPreset::kWindowsMe, false, true, false},
        {sim::OsPreset::kWindows2000, true, false, false},
        {sim::OsPreset::kWindowsXp, true, false, false},
        {sim::OsPreset::kWindows10, true, false, false},
    };
    for (const Case& c : cases) {
        sweeptest::SweepPc pc(c.preset);
        EXPECT_EQ(drvsweep::IsNtPlatform(), c.nt) << sim::PresetName(c.preset);
        EXPECT_EQ(drvsweep::IsWindowsMe(), c.me) << sim::PresetName(c.preset);
        EXPECT_EQ(drvsweep::IsClassicVersion4(), c.classic) << sim::PresetName(c.preset);
    }
}

}  // namespace
