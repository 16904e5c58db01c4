// RemoveInstalledLegacyPlayer: the uninstall entry, company and product keys, program folders,
// Start-menu entries and driver files of one legacy player.
#include <cstring>
#include <string>

#include "drvsweep/exports.h"
#include "drvsweep/legacy_players.h"
#include "sweep_pc.h"

namespace {

using namespace sweeptest;

const std::string kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kAppPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
const std::string kMenuOrder = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\";
// The three Explorer MenuOrder spellings under which the product's menu order entry is planted.
// The Windows 98 test expects all three removed, and the XP test expects all three kept.
const char* const kMenuOrderKeys[] = {"Start Menu\\&Programs", "Start Menu2\\Programs",
                                      "Start Menu\\Programs"};
constexpr size_t kJukebox = 7;  // TDJUKE2K of TANDRUSE
// The uninstall key name is read from the table itself, so the expected trace and registry paths
// follow whatever that record holds.
const std::string kJukeboxKey = drvsweep::kLegacyPlayers[kJukebox].uninstallKey;
const std::string kProgramFiles = "C:\\Program Files\\Tandruse";
// The XP preset's all-users Start-menu folder for the product. The trace also shows an All
// Users.WINNT variant being tried, which no test here creates.
const std::string kAllUsers = "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Jukebox 2000";

// The jukebox as its installer left it on a PC whose Windows folder is C:\WINDOWS.
void InstallJukebox(SweepPc& pc) {
    // The uninstall entry is removed even when the given name is empty or lacks a company, as
    // NeverTakesAParentForAMissingName expects.
    pc.SetString(kHklm, kUninstall + kJukeboxKey, "DisplayName", "MP3 Jukebox 2000");
    const std::string product = "SOFTWARE\\Tandruse\\Jukebox 2000";
    // The install and uninstall folders come from these two Params values. The trace echoes both,
    // and both folders are emptied file by file and then removed.
    pc.SetString(kHklm, product + "\\Params", "Install Folder", kProgramFiles + "\\Jukebox");
    pc.SetString(kHklm, product + "\\Params", "Uninstall Folder", kProgramFiles + "\\Uninstall");
    // Version and model subkeys below the product key. The whole company key is expected to go,
    // with them beneath it.
    for (const char* key : {"1.00.000", "Params\\7100", "Params\\7110"}) pc.AddKey(kHklm, product + "\\" + key);
    // Two App Paths entries of the player's programs and one unrelated entry. Only the named two
    // are removed, not the App Paths key itself.
    for (const char* program : {"Bvmp3format.exe", "Bvmp3Update.exe", "notepad.exe"}) pc.AddKey(kHklm, kAppPaths + program);
    for (const char* order : kMenuOrderKeys) pc.AddKey(kHkcu, kMenuOrder + order + "\\Jukebox 2000");
    pc.Files().AddFile(kProgramFiles + "\\Jukebox\\player.exe");
    pc.Files().AddFile(kProgramFiles + "\\Jukebox\\readme.txt");
    pc.Files().AddFile(kProgramFiles + "\\Uninstall\\uninst.exe");
    // A shortcut in the product's Start-menu folder below the Windows folder's own Start Menu.
    pc.Files().AddFile("C:\\WINDOWS\\Start Menu\\Programs\\Jukebox 2000\\Jukebox.lnk");
    pc.Files().AddFile(kAllUsers + "\\Jukebox.lnk");
}

// Copies the name into a writable 128-byte buffer because the function takes char* and rewrites
// it: the jukebox name comes back as Jukebox 2000. Every call here is expected to return 1,
// including those with an index outside the table.
std::string Remove(uint32_t index, const char* given, std::string* nameAfter = nullptr) {
    char name[128];
    std::strcpy(name, given);
    EXPECT_EQ(RemoveInstalledLegacyPlayer(index, name), 1);
    if (nameAfter != nullptr) *nameAfter = name;
    return name;
}

TEST(RemoveInstalledLegacyPlayer, RemovesKeysFoldersAndDriverFilesOnXp) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    InstallJukebox(pc);
    for (const char* file : {"system32\\bvmphook.dll", "system32\\drivers\\mp3drv.sys",
                             "system32\\drivers\\bvscsi.sys", "system32\\drivers\\keep.sys"}) {
        pc.Files().AddFile(std::string("C:\\WINDOWS\\") + file);
    }
    pc.AddKey(kHklm, "SOFTWARE\\Other");

    // The high half of the index is not the library's.
    EXPECT_EQ(Remove(0x10000 + kJukebox, "Tandruse MP3 Jukebox 2000"), "Jukebox 2000");

    // The trace shows the order of work. First come the record's key, model and company and the
    // two folder values. Then the install, uninstall and Windows Start-menu folders are deleted
    // file by file, then the emptied company folder. Last come the all-users folder and its .WINNT
    // variant.
    EXPECT_EQ(pc.Trace(),
              "\nFound Tandruse MP3 Jukebox 2000\n"
              "\t\t" + kJukeboxKey + " TDJUKE2K TANDRUSE\n"
              "\t\tCompany: Tandruse  Model: TDJUKE2K\n"
              "\t\tInstall folder: C:\\Program Files\\Tandruse\\Jukebox\n"
              "\t\tUninstall folder: C:\\Program Files\\Tandruse\\Uninstall\n"
              "\tDeleting C:\\Program Files\\Tandruse\\Jukebox\n"
              "\tC:\\Program Files\\Tandruse\\Jukebox\\player.exe\n"
              "\tC:\\Program Files\\Tandruse\\Jukebox\\readme.txt\n"
              "\tDeleting C:\\Program Files\\Tandruse\\Uninstall\n"
              "\tC:\\Program Files\\Tandruse\\Uninstall\\uninst.exe\n"
              "\tDeleting C:\\WINDOWS\\Start Menu\\Programs\\Jukebox 2000\n"
              "\tC:\\WINDOWS\\Start Menu\\Programs\\Jukebox 2000\\Jukebox.lnk\n"
              "\tDeleting C:\\Program Files\\Tandruse\n"
              "\tDeleting " + kAllUsers + "\n"
              "\t" + kAllUsers + "\\Jukebox.lnk\n"
              "\tDeleting C:\\Documents and Settings\\All Users.WINNT\\Start Menu\\Programs\\Jukebox 2000\n");

    EXPECT_FALSE(pc.HasKey(kHklm, kUninstall + kJukeboxKey));
    // The company key goes as a whole, taking the product, version and Params subkeys with it,
    // while a sibling under SOFTWARE stays.
    EXPECT_FALSE(pc.HasKey(kHklm, "SOFTWARE\\Tandruse"));
    EXPECT_TRUE(pc.HasKey(kHklm, "SOFTWARE\\Other"));
    EXPECT_FALSE(pc.HasKey(kHklm, kAppPaths + "Bvmp3format.exe"));
    EXPECT_FALSE(pc.HasKey(kHklm, kAppPaths + "Bvmp3Update.exe"));
    EXPECT_TRUE(pc.HasKey(kHklm, kAppPaths + "notepad.exe"));
    // The NT family refuses these keys' spelling with a leading backslash.
    for (const char* order : kMenuOrderKeys) EXPECT_TRUE(pc.HasKey(kHkcu, kMenuOrder + order + "\\Jukebox 2000"));
    // The company folder is removed once its subfolders are gone, but C:\Program Files itself
    // stays.
    EXPECT_FALSE(pc.Files().Exists(kProgramFiles));
    EXPECT_FALSE(pc.Files().Exists("C:\\WINDOWS\\Start Menu\\Programs\\Jukebox 2000"));
    EXPECT_FALSE(pc.Files().Exists(kAllUsers));
    EXPECT_TRUE(pc.Files().Exists("C:\\Program Files"));
    // Driver files are removed by name from system32 and its drivers folder. keep.sys is not one
    // of those names and stays.
    EXPECT_FALSE(pc.Files().Exists("C:\\WINDOWS\\system32\\bvmphook.dll"));
    EXPECT_FALSE(pc.Files().Exists("C:\\WINDOWS\\system32\\drivers\\mp3drv.sys"));
    EXPECT_FALSE(pc.Files().Exists("C:\\WINDOWS\\system32\\drivers\\bvscsi.sys"));
    EXPECT_TRUE(pc.Files().Exists("C:\\WINDOWS\\system32\\drivers\\keep.sys"));
    pc.ExpectNothingOpen();
}

TEST(RemoveInstalledLegacyPlayer, OnWindows98AlsoClearsMenuOrderAndTheMiniport) {
    SweepPc pc(sim::OsPreset::kWindows98);
    InstallJukebox(pc);
    // A sibling menu order entry must survive, showing that only the product's entry is deleted on
    // this family.
    pc.AddKey(kHkcu, kMenuOrder + "Start Menu\\Programs\\Other");
    // On the Windows 98 preset the hook DLL is looked for in SYSTEM, and the miniport as
    // bvscsi.mpd in IOSUBSYS.
    pc.Files().AddFile("C:\\WINDOWS\\SYSTEM\\bvmphook.dll");
    pc.Files().AddFile("C:\\WINDOWS\\SYSTEM\\IOSUBSYS\\bvscsi.mpd");
    Remove(kJukebox, "Tandruse MP3 Jukebox 2000");
    for (const char* order : kMenuOrderKeys) EXPECT_FALSE(pc.HasKey(kHkcu, kMenuOrder + order + "\\Jukebox 2000"));
    EXPECT_TRUE(pc.HasKey(kHkcu, kMenuOrder + "Start Menu\\Programs\\Other"));
    EXPECT_FALSE(pc.HasKey(kHklm, "SOFTWARE\\Tandruse"));
    EXPECT_FALSE(pc.Files().Exists("C:\\WINDOWS\\SYSTEM\\bvmphook.dll"));
    EXPECT_FALSE(pc.Files().Exists("C:\\WINDOWS\\SYSTEM\\IOSUBSYS\\bvscsi.mpd"));
    EXPECT_FALSE(pc.Files().Exists(kProgramFiles));
}

// The company's folder goes from C:\Program Files whatever the Windows folder; the product's
// Start-menu folder from below the full Windows folder.
TEST(RemoveInstalledLegacyPlayer, FindsFoldersFromTheWindowsFolder) {
    SweepPc pc(sim::OsPreset::kWindows2000);
    pc.Files().AddFile("C:\\WINNT\\Start Menu\\Programs\\Pocket Beat\\beat.lnk");
    pc.Files().AddFile("C:\\Program Files\\Kobalvyn\\beat.exe");
    // Record 9 with a two-word name. The trace shows the Start-menu folder taken as the whole
    // given name below C:\WINNT, and the company folder as the first word below C:\Program Files.
    Remove(9, "Kobalvyn Pocket Beat");
    EXPECT_NE(pc.Trace().find("\tDeleting C:\\WINNT\\Start Menu\\Programs\\Kobalvyn Pocket Beat\n"),
              std::string::npos);
    EXPECT_NE(pc.Trace().find("\tDeleting C:\\Program Files\\Kobalvyn\n\tC:\\Program Files\\Kobalvyn\\beat.exe\n"),
              std::string::npos);
    EXPECT_FALSE(pc.Files().Exists("C:\\Program Files\\Kobalvyn"));
}

TEST(RemoveInstalledLegacyPlayer, KeepsSubfoldersAndTracesFilesThatStay) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // Only the install folder value exists, with no uninstall entry, and the folder is still
    // emptied.
    pc.SetString(kHklm, "SOFTWARE\\Tandruse\\Jukebox 2000\\Params", "Install Folder", "C:\\Jukebox");
    pc.Files().AddFile("C:\\Jukebox\\a.exe");
    pc.Files().AddFile("C:\\Jukebox\\busy.dll");
    pc.Files().AddFile("C:\\Jukebox\\skins\\blue.bmp");
    // busy.dll refuses deletion, so the trace shows an error line after its path and the file
    // stays.
    pc.Files().SetDeleteError("C:\\Jukebox\\busy.dll", platform::kErrorSharingViolation);
    Remove(kJukebox, "Tandruse MP3 Jukebox 2000");
    // The error for busy.dll and the error for the non-empty skins subfolder each follow their own
    // path line. The subfolder is not descended into, so blue.bmp survives.
    EXPECT_NE(pc.Trace().find("\tDeleting C:\\Jukebox\n"
                              "\tC:\\Jukebox\\a.exe\n"
                              "\tC:\\Jukebox\\busy.dll\n"
                              "Error deleting file, error: 20\n"
                              "\tC:\\Jukebox\\skins\n"
                              "Error deleting file, error: 5\n"),
              std::string::npos)
        << pc.Trace();
    // The listing includes the . and .. entries. The folder itself stays because busy.dll and
    // skins remain in it.
    EXPECT_EQ(pc.Files().List("C:\\Jukebox"), (std::vector<std::string>{".", "..", "busy.dll", "skins"}));
    EXPECT_TRUE(pc.Files().Exists("C:\\Jukebox\\skins\\blue.bmp"));
}

TEST(RemoveInstalledLegacyPlayer, DeletesTheExtraKeyTreeOfItsProduct) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // A product key of record 10's company and a second product tree under the same company.
    pc.AddKey(kHklm, "SOFTWARE\\Mirethos\\Mirethos SoundWave\\Params");
    pc.AddKey(kHklm, "SOFTWARE\\Mirethos\\SoundWave Manager\\1.00.000");
    // With record 10 and this name, the whole company key goes, the second product's tree
    // included.
    Remove(10, "Mirethos SoundWave");
    EXPECT_FALSE(pc.HasKey(kHklm, "SOFTWARE\\Mirethos"));

    pc.AddKey(kHklm, "SOFTWARE\\Mirethos\\SoundWave Manager\\1.00.000");
    // Under another product name for the same company, the second tree survives. Its deletion
    // depends on the given name, not only on the record.
    Remove(10, "Mirethos Other");
    EXPECT_TRUE(pc.HasKey(kHklm, "SOFTWARE\\Mirethos\\SoundWave Manager\\1.00.000"));
}

// A name without a company (or no name at all) would make the deletions take SOFTWARE, the
// menu order keys or the whole of C:\Program Files: those steps are left out.
TEST(RemoveInstalledLegacyPlayer, NeverTakesAParentForAMissingName) {
    // " Jukebox" has an empty company before its space, and "" has no parts at all.
    for (const char* given : {" Jukebox", ""}) {
        SweepPc pc(sim::OsPreset::kWindows98);
        // Keys and files that a join with an empty name part would reach: the menu order entries,
        // a product-less SOFTWARE key and loose files in the shared folders.
        pc.SetString(kHklm, kUninstall + kJukeboxKey, "DisplayName", "x");
        pc.AddKey(kHklm, "SOFTWARE\\Jukebox");
        for (const char* order : kMenuOrderKeys) pc.AddKey(kHkcu, kMenuOrder + order + "\\x");
        pc.Files().AddFile("C:\\Program Files\\app.exe");
        pc.Files().AddFile("C:\\WINDOWS\\Start Menu\\Programs\\x.lnk");
        Remove(kJukebox, given);
        // The uninstall entry still goes in both cases; only the steps built from the name are
        // skipped.
        EXPECT_FALSE(pc.HasKey(kHklm, kUninstall + kJukeboxKey)) << '"' << given << '"';
        EXPECT_TRUE(pc.HasKey(kHklm, "SOFTWARE\\Jukebox"));
        for (const char* order : kMenuOrderKeys) EXPECT_TRUE(pc.HasKey(kHkcu, kMenuOrder + order + "\\x"));
        EXPECT_TRUE(pc.Files().Exists("C:\\Program Files\\app.exe"));
        EXPECT_TRUE(pc.Files().Exists("C:\\WINDOWS\\Start Menu\\Programs\\x.lnk"));
    }
}

// ".." as the company and product would climb out of the folders they are joined to.
TEST(RemoveInstalledLegacyPlayer, KeepsFolderJoinsBelowTheirParent) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // Files one level above each folder that a ".." join would reach: the drive root, the Windows
    // Start Menu and the all-users Start Menu.
    pc.Files().AddFile("C:\\boot.ini");
    pc.Files().AddFile("C:\\WINDOWS\\Start Menu\\keep.lnk");
    pc.Files().AddFile("C:\\Documents and Settings\\All Users\\Start Menu\\keep.lnk");
    Remove(kJukebox, "..");
    EXPECT_TRUE(pc.Files().Exists("C:\\boot.ini"));
    EXPECT_TRUE(pc.Files().Exists("C:\\WINDOWS\\Start Menu\\keep.lnk"));
    EXPECT_TRUE(pc.Files().Exists("C:\\Documents and Settings\\All Users\\Start Menu\\keep.lnk"));
}

// A file whose path with its folder exceeds 259 characters is left, not cut to another name.
TEST(RemoveInstalledLegacyPlayer, SkipsFilesWhosePathDoesNotFit) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    const std::string folder = "C:\\" + std::string(120, 'f');
    pc.SetString(kHklm, "SOFTWARE\\Tandruse\\Jukebox 2000\\Params", "Install Folder", folder);
    const std::string longName(136, 'n');  // 124 + 136 = 260 characters
    const std::string fitting(135, 'n');   // 259
    pc.Files().AddFile(folder + "\\" + longName);
    pc.Files().AddFile(folder + "\\" + fitting);
    Remove(kJukebox, "Tandruse MP3 Jukebox 2000");
    EXPECT_TRUE(pc.Files().Exists(folder + "\\" + longName));
    EXPECT_FALSE(pc.Files().Exists(folder + "\\" + fitting));
    // A skipped file does not appear in the trace at all.
    EXPECT_EQ(pc.Trace().find(longName), std::string::npos);
}

TEST(RemoveInstalledLegacyPlayer, AnIndexOutsideTheTableDoesNothing) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    pc.AddKey(kHklm, "SOFTWARE\\Tandruse\\Jukebox 2000");
    // 38 is one past the last record of the 38-entry table, and 0xFFFF is the largest low half.
    // Both return 1 and do nothing.
    Remove(38, "Tandruse MP3 Jukebox 2000");
    Remove(0xFFFF, "Tandruse MP3 Jukebox 2000");
    EXPECT_EQ(pc.Trace(), "");
    EXPECT_TRUE(pc.HasKey(kHklm, "SOFTWARE\\Tandruse\\Jukebox 2000"));
}

}  // namespace
