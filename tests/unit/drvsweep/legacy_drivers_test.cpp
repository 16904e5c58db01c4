// RemoveLegacyPlayerDrivers and RemoveLegacyPlayerHook.
#include <string>

#include "drvsweep/exports.h"
#include "drvsweep/legacy_players.h"
#include "sweep_pc.h"

namespace {

using namespace sweeptest;
using drvsweep::kLegacyPlayers;

const std::string kServices = "SYSTEM\\CurrentControlSet\\Services\\";
const std::string kNtClasses = "SYSTEM\\CurrentControlSet\\Control\\Class\\";
// The Windows 98 family's class root under Services, as opposed to the Control\Class root the XP
// test uses.
const std::string kClassic = "SYSTEM\\CurrentControlSet\\Services\\Class\\";

TEST(RemoveLegacyPlayerDrivers, RemovesServicesAndClassesOnXp) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // Subkeys under both driver services, plus an unrelated service that must remain.
    for (const char* key : {"Bvscsi\\Enum", "Bvscsi\\Parameters\\Device", "Bvscsi\\Parameters\\PnpInterface",
                            "Bvscsi\\Security", "Mp3Drv\\Enum", "Mp3Drv\\Security", "Other"}) {
        pc.AddKey(kHklm, kServices + key);
    }
    // Class GUIDs of records 0, 1 and 3. The trace lists each GUID as it is met, adding the class
    // name and the OEM INF name only where those values exist.
    const std::string g0 = kLegacyPlayers[0].classGuid, g1 = kLegacyPlayers[1].classGuid,
                      g3 = kLegacyPlayers[3].classGuid;
    // Record 0's class has an InfPath, which the expectations below treat as an INF-installed
    // class.
    pc.SetString(kHklm, kNtClasses + g0, "Class", "Mp3Player");
    pc.SetString(kHklm, kNtClasses + g0, "InfPath", "oem3.inf");
    pc.AddKey(kHklm, kNtClasses + g0 + "\\0000");
    for (const char* instance : {"0000", "0001", "0029", "0030"}) pc.AddKey(kHklm, kNtClasses + g1 + "\\" + instance);
    // A bare class key with no values and no instances is deleted outright.
    pc.AddKey(kHklm, kNtClasses + g3);

    // Returns 1 here, and also when the Services key cannot be opened.
    EXPECT_EQ(RemoveLegacyPlayerDrivers(), 1);

    EXPECT_EQ(pc.Trace(),
              "\t\tMp3Drv GUID: " + g0 + ":\n"
              "\t\tMp3Drv Class Name: Mp3Player\n"
              "\t\tMp3Drv OEM Name: oem3.inf\n"
              "\t\tMp3Drv GUID: " + g1 + ":\n"
              "\t\tMp3Drv GUID: " + g3 + ":\n");
    EXPECT_FALSE(pc.HasKey(kHklm, kServices + "Bvscsi"));
    EXPECT_FALSE(pc.HasKey(kHklm, kServices + "Mp3Drv"));
    EXPECT_TRUE(pc.HasKey(kHklm, kServices + "Other"));
    // An INF-installed class keeps its instances, so the NT family keeps the class too.
    EXPECT_TRUE(pc.HasKey(kHklm, kNtClasses + g0 + "\\0000"));
    // Instances 0000 to 0029 go; the class stays for the one beyond.
    EXPECT_FALSE(pc.HasKey(kHklm, kNtClasses + g1 + "\\0029"));
    EXPECT_TRUE(pc.HasKey(kHklm, kNtClasses + g1 + "\\0030"));
    EXPECT_FALSE(pc.HasKey(kHklm, kNtClasses + g3));
    pc.ExpectNothingOpen();
}

TEST(RemoveLegacyPlayerDrivers, TracesWhenTheServicesKeyDoesNotOpen) {
    SweepPc pc(sim::OsPreset::kWindows2000);
    // Only Control exists under CurrentControlSet, so Services cannot be opened. The call traces
    // that single line and still returns 1.
    pc.Pc().Reg().CreateKey(kHklm, L"SYSTEM\\CurrentControlSet\\Control");
    EXPECT_EQ(RemoveLegacyPlayerDrivers(), 1);
    EXPECT_EQ(pc.Trace(), "Error opening Services key\n");
}

TEST(RemoveLegacyPlayerDrivers, RemovesTheMiniportAndNamedClassesOnWindows98) {
    SweepPc pc(sim::OsPreset::kWindows98);
    const std::string adapters = kClassic + "SCSIAdapter\\";
    // Three SCSI adapter entries: another port driver at 0000, bvscsi.MPD at 0003 and BvScsi.MPD
    // at 0038. Only 0003 is removed, subkey included.
    pc.SetString(kHklm, adapters + "0000", "PortDriver", "ESDI_506.pdr");
    pc.SetString(kHklm, adapters + "0003", "PortDriver", "bvscsi.MPD");
    pc.SetString(kHklm, adapters + "0038", "PortDriver", "BvScsi.MPD");
    pc.AddKey(kHklm, adapters + "0003\\Sub");
    const std::string g5 = kLegacyPlayers[5].classGuid;
    // On this family the GUID key's Class value names a second subtree under the class root, and
    // that subtree is deleted with its instances and their subkeys.
    pc.SetString(kHklm, kClassic + g5, "Class", "VmkPlayer");
    pc.AddKey(kHklm, kClassic + "VmkPlayer\\0000\\Properties");
    pc.AddKey(kHklm, kClassic + "VmkPlayer\\0001");
    pc.AddKey(kHklm, kServices + "Bvscsi");  // the NT family's services are not looked at

    EXPECT_EQ(RemoveLegacyPlayerDrivers(), 1);

    EXPECT_EQ(pc.Trace(),
              "\t\tSCSI index: 0003   BvScsi InfSection: bvscsi.MPD\n"
              "\t\tMp3Drv GUID: " + g5 + ":\n"
              "\t\tMp3Drv Class Name: VmkPlayer\n");
    EXPECT_TRUE(pc.HasKey(kHklm, adapters + "0000"));
    EXPECT_FALSE(pc.HasKey(kHklm, adapters + "0003"));
    EXPECT_TRUE(pc.HasKey(kHklm, adapters + "0038"));
    EXPECT_FALSE(pc.HasKey(kHklm, kClassic + g5));
    EXPECT_FALSE(pc.HasKey(kHklm, kClassic + "VmkPlayer"));
    EXPECT_TRUE(pc.HasKey(kHklm, kServices + "Bvscsi"));
    pc.ExpectNothingOpen();
}

// A legacy class key without a class name: only its GUID key goes. Taking the name of no
// class would make the path the class root itself and delete every class there.
TEST(RemoveLegacyPlayerDrivers, AClassWithoutANameLeavesTheClassRoot) {
    SweepPc pc(sim::OsPreset::kWindows98);
    const std::string g0 = kLegacyPlayers[0].classGuid;
    pc.AddKey(kHklm, kClassic + g0);
    // A numbered key and an instance under another class stand directly beside the GUID key, where
    // a nameless join would reach them.
    pc.AddKey(kHklm, kClassic + "0000");
    pc.AddKey(kHklm, kClassic + "Net\\0000");
    EXPECT_EQ(RemoveLegacyPlayerDrivers(), 1);
    EXPECT_EQ(pc.Trace(), "\t\tMp3Drv GUID: " + g0 + ":\n");
    EXPECT_FALSE(pc.HasKey(kHklm, kClassic + g0));
    EXPECT_TRUE(pc.HasKey(kHklm, kClassic + "0000"));
    EXPECT_TRUE(pc.HasKey(kHklm, kClassic + "Net\\0000"));
}

TEST(RemoveLegacyPlayerHook, RemovesTheShellExtension) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    const std::string clsid = "{B7E05D12-93A4-4C68-A1F2-7D3E68C90B45}";
    const std::string approved = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
    // The approval is a value, not a key. It is removed by name, and other approvals stay.
    pc.SetString(kHklm, approved, clsid, "Bv hook");
    pc.SetString(kHklm, approved, "{other}", "x");
    pc.AddKey(kHkcr, "CLSID\\" + clsid + "\\InProcServer32");
    pc.AddKey(kHkcr, "CLSID\\{other}");
    // The class registration is planted both under HKCR and under HKLM SOFTWARE\Classes, and both
    // copies are expected to go.
    pc.AddKey(kHklm, "SOFTWARE\\Classes\\" + clsid + "\\InProcServer32");
    // The drive context-menu handler's default value is cleared to empty rather than its key being
    // deleted: the check below reads "", not <missing>.
    pc.SetString(kHkcr, "Drive\\shellex\\ContextMenuHandlers\\Menu", "Default", clsid);

    EXPECT_EQ(RemoveLegacyPlayerHook(), 1);

    EXPECT_EQ(pc.String(kHklm, approved, clsid), "<missing>");
    EXPECT_EQ(pc.String(kHklm, approved, "{other}"), "x");
    EXPECT_FALSE(pc.HasKey(kHkcr, "CLSID\\" + clsid));
    EXPECT_TRUE(pc.HasKey(kHkcr, "CLSID\\{other}"));
    EXPECT_FALSE(pc.HasKey(kHklm, "SOFTWARE\\Classes\\" + clsid));
    EXPECT_EQ(pc.String(kHkcr, "Drive\\shellex\\ContextMenuHandlers\\Menu", "Default"), "");
    EXPECT_EQ(pc.Trace(), "");
    pc.ExpectNothingOpen();
}

TEST(RemoveLegacyPlayerHook, CreatesNothingWhereNothingIs) {
    SweepPc pc(sim::OsPreset::kWindows98);
    // With none of the hook's keys present, the call still returns 1 and creates neither Drive nor
    // CLSID.
    EXPECT_EQ(RemoveLegacyPlayerHook(), 1);
    EXPECT_FALSE(pc.HasKey(kHkcr, "Drive"));
    EXPECT_FALSE(pc.HasKey(kHkcr, "CLSID"));
}

}  // namespace
