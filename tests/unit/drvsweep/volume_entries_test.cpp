// RemoveVolumeRegEntries and RemovePlayerRemnants: what Windows and the installer keep of this
// player once it has been attached.
#include <string>

#include "drvsweep/exports.h"
#include "sweep_pc.h"

namespace {

using namespace sweeptest;

// These are the three registry trees the sweep walks: USB storage instances, their removable-media
// instances and the device class keys. Each ends in a backslash so a name can be appended
// directly.
const std::string kUsbStor = "SYSTEM\\CurrentControlSet\\Enum\\USBSTOR\\";
const std::string kMedia = "SYSTEM\\CurrentControlSet\\Enum\\STORAGE\\RemovableMedia\\";
const std::string kClasses = "SYSTEM\\CurrentControlSet\\Control\\Class\\";
// This is the class key that holds the player's volume instances, used as a name inside kClasses.
const std::string kVolume = "{71A27CDD-812A-11D0-BEC7-08002BE2092F}";
// This is the player's USB storage device key. The trace prints a shorter form cut before the
// revision number, even when USBSTOR is absent.
const std::string kDevice = "Disk&Ven_ORV&Prod_KR-4471 Nova&Rev_1.00";

// One attachment of the player: its USB storage instance, removable-media instance and
// volume class instance.
void Attach(SweepPc& pc, const std::string& instance, const std::string& parentIdPrefix,
            const std::string& classInstance) {
    // The instances are chained by value: ParentIdPrefix "7&2b2fd1c&0" names the media key
    // "7&2b2fd1c&0&RM", whose Driver value kVolume + "\0004" names the class instance created
    // last.
    pc.SetString(kHklm, kUsbStor + kDevice + "\\" + instance, "ParentIdPrefix", parentIdPrefix);
    const std::string media = kMedia + parentIdPrefix + "&RM";
    pc.SetString(kHklm, media, "Driver", kVolume + "\\" + classInstance);
    // Control and LogConf give the media key subkeys, so removing it has to remove a tree, not a
    // single key.
    pc.AddKey(kHklm, media + "\\Control");
    pc.AddKey(kHklm, media + "\\LogConf");
    pc.AddKey(kHklm, kClasses + kVolume + "\\" + classInstance);
}

TEST(RemoveVolumeRegEntries, RemovesThePlayersMediaAndVolumeEntries) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    Attach(pc, "5&1f&0", "7&2b2fd1c&0", "0004");
    pc.AddKey(kHklm, kUsbStor + kDevice + "\\5&20&0");  // never got a ParentIdPrefix
    // A second device with its own attachment must come through untouched; the trace shows its
    // name but no query of its instances.
    pc.SetString(kHklm, kUsbStor + "Disk&Ven_Other&Prod_Stick&Rev_2.00\\6&1", "ParentIdPrefix", "8&1&0");
    pc.SetString(kHklm, kMedia + "8&1&0&RM", "Driver", kVolume + "\\0005");
    pc.AddKey(kHklm, kClasses + kVolume + "\\0005");
    // A name longer than any the search can take is passed over, not the end of the search.
    pc.AddKey(kHklm, kUsbStor + "Disk&Ven_AAA&Prod_" + std::string(120, 'L'));

    EXPECT_EQ(RemoveVolumeRegEntries(), 0);

    // The trace records each step in order. The instance without a prefix stops after its query,
    // and the overlong name never appears.
    EXPECT_EQ(pc.Trace(),
              "\nDeleting Volume registry entries\n"
              "Disk&Ven_ORV&Prod_KR-4471 Nova&Rev\n"
              + kDevice + "\n"
              "5&1f&0\n"
              "Querying device instance\n"
              "ParentIdPrefix: 7&2b2fd1c&0\n"
              "Querying driver class instance\n"
              "Driver instance:" + kVolume + "\\0004\n"
              "Deleting:" + kVolume + "\\0004\n"
              "Deleting:" + kMedia + "7&2b2fd1c&0&RM\n"
              "5&20&0\n"
              "Querying device instance\n"
              "Disk&Ven_Other&Prod_Stick&Rev_2.00\n"
              "Key closed.  Returning\n");
    // Only the player's class instance and media key go; the USB storage instance itself is kept.
    EXPECT_FALSE(pc.HasKey(kHklm, kClasses + kVolume + "\\0004"));
    EXPECT_TRUE(pc.HasKey(kHklm, kClasses + kVolume + "\\0005"));
    EXPECT_FALSE(pc.HasKey(kHklm, kMedia + "7&2b2fd1c&0&RM"));
    EXPECT_TRUE(pc.HasKey(kHklm, kMedia + "8&1&0&RM"));
    EXPECT_TRUE(pc.HasKey(kHklm, kUsbStor + kDevice + "\\5&1f&0"));
    pc.ExpectNothingOpen();
}

// A fresh Windows 98 preset has no USBSTOR key, so the search ends right after printing its
// heading and device name, and it still returns 0.
TEST(RemoveVolumeRegEntries, WithoutUsbStorageThereIsNothingToDo) {
    SweepPc pc(sim::OsPreset::kWindows98);
    EXPECT_EQ(RemoveVolumeRegEntries(), 0);
    EXPECT_EQ(pc.Trace(), "\nDeleting Volume registry entries\nDisk&Ven_ORV&Prod_KR-4471 Nova&Rev\n");
}

// A Driver value that is empty or only backslashes names no instance; deleting it would take
// the whole class key (the Windows 95 family takes a path of separators for the key itself).
TEST(RemoveVolumeRegEntries, ADriverValueThatNamesNoInstanceLeavesTheClasses) {
    // The test runs on both an NT and a 9x preset, with a fresh PC for every Driver value, so no
    // deletion carries over between cases.
    for (sim::OsPreset preset : {sim::OsPreset::kWindows2000, sim::OsPreset::kWindowsMe}) {
        for (const char* driver : {"", "\\", "\\\\"}) {
            SweepPc pc(preset);
            Attach(pc, "5&1f&0", "7&2b2fd1c&0", "0004");
            pc.SetString(kHklm, kMedia + "7&2b2fd1c&0&RM", "Driver", driver);
            EXPECT_EQ(RemoveVolumeRegEntries(), 0);
            EXPECT_TRUE(pc.HasKey(kHklm, kClasses + kVolume + "\\0004")) << sim::PresetName(preset) << driver;
            // The media key's Control subkey surviving shows the media key was left as well, not
            // only the class instance.
            EXPECT_TRUE(pc.HasKey(kHklm, kMedia + "7&2b2fd1c&0&RM\\Control")) << sim::PresetName(preset) << driver;
        }
    }
}

const std::string kMenuOrder = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\";
const std::string kAppPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

TEST(RemovePlayerRemnants, RemovesMenuOrderAndApplicationPaths) {
    for (sim::OsPreset preset : {sim::OsPreset::kWindows98, sim::OsPreset::kWindowsXp}) {
        SweepPc pc(preset);
        for (const char* order : {"Start Menu\\&Programs", "Start Menu2\\Programs", "Start Menu\\Programs"}) {
            // In each of the three MenuOrder folders, the player's key gets a subkey beside an
            // unrelated key that must stay.
            pc.AddKey(kHkcu, kMenuOrder + order + "\\Nova Player\\Sub");
            pc.AddKey(kHkcu, kMenuOrder + order + "\\Other");
        }
        for (const char* program : {"Bvmp3Format.exe", "Bvmp3Update.exe", "BvUsbMscFormat.exe",
                                    "BvUsbMscUpdate.exe", "BvUpdaterApp.exe", "calc.exe"}) {
            // Five updater programs are registered along with calc.exe, which serves as the
            // control that must survive.
            pc.AddKey(kHklm, kAppPaths + program);
        }
        // The result is 1 here and also for an empty name, and the only trace line is the
        // completion message.
        EXPECT_EQ(RemovePlayerRemnants("Nova Player"), 1);
        EXPECT_EQ(pc.Trace(), "Completed remnant search\n");
        const char* name = sim::PresetName(preset);
        // The NT family keeps a key that still has subkeys.
        EXPECT_EQ(pc.HasKey(kHkcu, kMenuOrder + "Start Menu2\\Programs\\Nova Player"),
                  preset == sim::OsPreset::kWindowsXp) << name;
        EXPECT_TRUE(pc.HasKey(kHkcu, kMenuOrder + "Start Menu\\Programs\\Other")) << name;
        EXPECT_FALSE(pc.HasKey(kHklm, kAppPaths + "BvUpdaterApp.exe")) << name;
        EXPECT_FALSE(pc.HasKey(kHklm, kAppPaths + "Bvmp3Format.exe")) << name;
        EXPECT_TRUE(pc.HasKey(kHklm, kAppPaths + "calc.exe")) << name;
        pc.ExpectNothingOpen();
    }
}

TEST(RemovePlayerRemnants, AnEmptyNameLeavesTheMenuOrder) {
    SweepPc pc(sim::OsPreset::kWindows98);
    pc.AddKey(kHkcu, kMenuOrder + "Start Menu\\Programs\\Other");
    // An empty name does not match every folder: the unrelated key stays.
    EXPECT_EQ(RemovePlayerRemnants(""), 1);
    EXPECT_TRUE(pc.HasKey(kHkcu, kMenuOrder + "Start Menu\\Programs\\Other"));
}

}  // namespace
