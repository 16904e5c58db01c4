// EnumAndDestroyKeys and EnumAndDestroySCSIKeys: registry trees of device enumeration.
#include <string>

#include "drvsweep/device_removal.h"
#include "sweep_pc.h"

namespace {

using namespace sweeptest;

// USB enumeration root on the NT family.
const std::string kUsb = "SYSTEM\\CurrentControlSet\\Enum\\USB";
// Upper-case class. One test gives the tree a lower-case copy, so the class comparison must ignore
// case.
const char kClass[] = "{248C1974-E33A-FB17-D87B-8CAC23A46D7D}";

// Vid_3A9C&Pid_7100 with three instances, each with keys two levels deep.
void SeedTree(SweepPc& pc, const char* classOfSecond) {
    const std::string device = kUsb + "\\Vid_3A9C&Pid_7100";
    for (const char* instance : {"5&1", "5&2", "5&3"}) {
        pc.AddKey(kHklm, device + "\\" + instance + "\\Device Parameters\\Deep");
        pc.AddKey(kHklm, device + "\\" + instance + "\\LogConf");
        pc.SetString(kHklm, device + "\\" + instance, "ClassGUID", "{00000000-0000-0000-0000-000000000000}");
    }
    // Overwrites the class just written for 5&2.
    pc.SetString(kHklm, device + "\\5&2", "ClassGUID", classOfSecond);
}

TEST(EnumAndDestroyKeys, WithoutAnInstanceOfTheClassRemovesNothing) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    SeedTree(pc, "{11111111-1111-1111-1111-111111111111}");
    // Arguments: root, parent path, the key to examine, and the class that one of its immediate
    // subkeys must carry.
    EXPECT_FALSE(drvsweep::EnumAndDestroyKeys(kHklm, kUsb.c_str(), "Vid_3A9C&Pid_7100", kClass));
    EXPECT_EQ(pc.Trace(),
              "EnumAndDestroyKeys\n"
              "Found: " + kUsb + "\\Vid_3A9C&Pid_7100\n"
              "5&1\n5&2\n5&3\n");
    EXPECT_TRUE(pc.HasKey(kHklm, kUsb + "\\Vid_3A9C&Pid_7100\\5&3\\Device Parameters\\Deep"));
    pc.ExpectNothingOpen();
}

// The NT family deletes only keys without subkeys, so the tree goes leaf by leaf; a subkey the
// recursion has deleted is not deleted again.
TEST(EnumAndDestroyKeys, WithAnInstanceOfTheClassRemovesTheWholeTree) {
    for (sim::OsPreset preset : {sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows98}) {
        SweepPc pc(preset);
        // Lower-case form of kClass, so the tree qualifies only through a case-ignoring match.
        SeedTree(pc, "{248c1974-e33a-fb17-d87b-8cac23a46d7d}");
        // A sibling key under the same parent must survive.
        pc.AddKey(kHklm, kUsb + "\\Vid_3A9C&Pid_7110");
        EXPECT_TRUE(drvsweep::EnumAndDestroyKeys(kHklm, kUsb.c_str(), "Vid_3A9C&Pid_7100", kClass));
        EXPECT_FALSE(pc.HasKey(kHklm, kUsb + "\\Vid_3A9C&Pid_7100")) << sim::PresetName(preset);
        EXPECT_TRUE(pc.HasKey(kHklm, kUsb + "\\Vid_3A9C&Pid_7110"));
        pc.ExpectNothingOpen();
    }
}

TEST(EnumAndDestroyKeys, TracesEachDeletion) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    pc.AddKey(kHklm, "Enum\\TEST\\A\\Leaf");
    pc.AddKey(kHklm, "Enum\\TEST\\B");
    // With no class given, the key is deleted without any class check.
    EXPECT_TRUE(drvsweep::EnumAndDestroyKeys(kHklm, "Enum", "TEST", nullptr));
    // A has a subkey, so a recursive call removes it and ends by deleting A itself. B is a leaf
    // and is deleted in place, with its status traced.
    EXPECT_EQ(pc.Trace(),
              "EnumAndDestroyKeys\n"
              "Found: Enum\\TEST\n"
              "Deleting A\n"
              "EnumAndDestroyKeys\n"
              "Found: Enum\\TEST\\A\n"
              "Deleting Leaf\n"
              "status: 0\n"
              "Deleting: Enum\\TEST\\A\n"
              "Deleting B\n"
              "status: 0\n"
              "Deleting: Enum\\TEST\n");
    EXPECT_FALSE(pc.HasKey(kHklm, "Enum\\TEST"));
}

TEST(EnumAndDestroyKeys, AMissingKeyIsOnlyTraced) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // A key that cannot be opened yields false after only the header line.
    EXPECT_FALSE(drvsweep::EnumAndDestroyKeys(kHklm, "Enum", "NONE", nullptr));
    EXPECT_EQ(pc.Trace(), "EnumAndDestroyKeys\n");
}

// Destroying a key moves the next one into its enumeration index; it is examined too.
TEST(EnumAndDestroySCSIKeys, DestroysEveryKeyWithThePrefix) {
    SweepPc pc(sim::OsPreset::kWindows98);
    // Two keys start with the prefix and one does not.
    for (const char* key : {"YSKORA  YSK________1.00\\0", "YSKORA  YSK________2.00\\0", "ZZOTHER\\0"}) {
        pc.AddKey(kHklm, std::string("Enum\\SCSI\\") + key);
    }
    drvsweep::EnumAndDestroySCSIKeys("YSKORA  YSK________");
    // Every subkey name is traced, including ZZOTHER, which is not destroyed. The 2.00 key is
    // still found after 1.00 is deleted.
    EXPECT_EQ(pc.Trace(),
              "EnumAndDestroySCSIKeys: YSKORA  YSK________\n"
              "YSKORA  YSK________1.00\n"
              "\nEnumAndDestory SCSI key: YSKORA  YSK________1.00\n"
              "EnumAndDestroyKeys\n"
              "Found: Enum\\SCSI\\YSKORA  YSK________1.00\n"
              "Deleting 0\n"
              "status: 0\n"
              "Deleting: Enum\\SCSI\\YSKORA  YSK________1.00\n"
              "YSKORA  YSK________2.00\n"
              "\nEnumAndDestory SCSI key: YSKORA  YSK________2.00\n"
              "EnumAndDestroyKeys\n"
              "Found: Enum\\SCSI\\YSKORA  YSK________2.00\n"
              "Deleting 0\n"
              "status: 0\n"
              "Deleting: Enum\\SCSI\\YSKORA  YSK________2.00\n"
              "ZZOTHER\n");
    EXPECT_TRUE(pc.HasKey(kHklm, "Enum\\SCSI\\ZZOTHER\\0"));
    EXPECT_FALSE(pc.HasKey(kHklm, "Enum\\SCSI\\YSKORA  YSK________2.00"));
}

TEST(EnumAndDestroySCSIKeys, UsesTheNtEnumerationRootOnTheNtFamily) {
    SweepPc pc(sim::OsPreset::kWindows2000);
    pc.AddKey(kHklm, "SYSTEM\\CurrentControlSet\\Enum\\SCSI\\ORV     KR-4471 Nov\\0");
    // A key under the Windows 95 family root, which must be left alone on Windows 2000.
    pc.AddKey(kHklm, "Enum\\SCSI\\ORV     KR-4471 Nov\\0");
    drvsweep::EnumAndDestroySCSIKeys("ORV     KR-4471 Nov");
    EXPECT_FALSE(pc.HasKey(kHklm, "SYSTEM\\CurrentControlSet\\Enum\\SCSI\\ORV     KR-4471 Nov"));
    EXPECT_TRUE(pc.HasKey(kHklm, "Enum\\SCSI\\ORV     KR-4471 Nov"));
}

}  // namespace
