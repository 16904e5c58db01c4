// Removing devices by hardware id: RemoveLegacyPlayerRemnants, RemoveDeviceRegEntries and the
// search they share.
#include <string>

#include "drvsweep/device_removal.h"
#include "drvsweep/exports.h"
#include "drvsweep/legacy_players.h"
#include "sweep_pc.h"

namespace {

using namespace sweeptest;
using drvsweep::kLegacyPlayers;

// Index of the player's record in kLegacyPlayers. The expected traces below spell out that
// record's SCSI prefix, enumerator and chip ids, so changing the index means rewriting every
// expected trace in this file.
constexpr size_t kYsk = 14;  // YSK of "YSKORA  "
// The player's own setup class. A device or enumeration key matches the player only when it
// carries this class.
const std::string kYskClass = kLegacyPlayers[kYsk].classGuid;
// Any class other than the player's. It is the default for Device, so a device built without a
// class argument fails the GUID check.
const char kOtherClass[] = "{36FC9E60-C465-11CF-8056-444553540000}";

// Builds a simulated device. The ids are kept in order, and the search compares them in that
// order.
sim::SimDevice Device(const char* enumerator, std::vector<std::string> ids, const std::string& classGuid = kOtherClass) {
    sim::SimDevice device;
    device.enumerator = enumerator;
    device.classGuid = classGuid;
    device.hardwareIds = std::move(ids);
    return device;
}

// A legacy player on Windows 98: its SCSI disk, its driver's own device, USB devices of its
// chip (one of its class, one not), and the enumeration keys behind them.
TEST(RemoveLegacyPlayerRemnants, RemovesDevicesAndEnumerationKeysOnWindows98) {
    // Windows 98 runs the SCSI step and keeps its enumeration keys directly under Enum rather than
    // under SYSTEM\CurrentControlSet\Enum.
    SweepPc pc(sim::OsPreset::kWindows98);
    // The first id matches the SCSI prefix. The second id shows that the search still compares a
    // device's later ids after the device has been removed.
    const size_t disk = pc.Devices().AddDevice(Device("SCSI", {"YSKORA  YSK________1.00", "GenDisk"}));
    // A SCSI disk of another product, which must survive.
    const size_t otherDisk = pc.Devices().AddDevice(Device("SCSI", {"ZELTROVAZVPLAY_____1.00"}));
    // A device under the driver's own enumerator that carries the first chip id.
    const size_t own = pc.Devices().AddDevice(Device("YSK", {"YSK\\VEN_3A9C&DEV_7100"}));
    // Mixed-case id with a revision suffix, so it matches only as a case-ignoring prefix. It also
    // carries the player's class, so the GUID check passes.
    const size_t usb = pc.Devices().AddDevice(Device("USB", {"USB\\Vid_3A9C&Pid_7100&Rev_0100"}, kYskClass));
    // Carries the second chip id but a different class. The GUID check fails and the device stays.
    const size_t foreign = pc.Devices().AddDevice(Device("USB", {"USB\\VID_3A9C&PID_7110"}));
    // The class is set on the device key itself, so the class test made while scanning Enum\YSK
    // finds it and the whole Enum\YSK tree goes.
    pc.AddKey(kHklm, "Enum\\YSK\\VEN_3A9C&DEV_7110\\0000");
    pc.SetString(kHklm, "Enum\\YSK\\VEN_3A9C&DEV_7110", "ClassGUID", kYskClass);
    // This key is deleted along with the disk (the "DeleteKey OK" line), so the later key scan no
    // longer lists it.
    pc.AddKey(kHklm, "Enum\\SCSI\\YSKORA  YSK________1.00\\0");
    // No device backs this key, so only the prefix scan of the SCSI enumeration keys removes it.
    pc.AddKey(kHklm, "Enum\\SCSI\\YSKORA  YSK________2.00\\0");
    // Here the class sits on the instance subkey, so only the Pid_7100 tree qualifies for
    // deletion.
    pc.SetString(kHklm, "Enum\\USB\\Vid_3A9C&Pid_7100\\5&1", "ClassGUID", kYskClass);
    pc.SetString(kHklm, "Enum\\USB\\Vid_3A9C&Pid_7110\\5&2", "ClassGUID", kOtherClass);
    // Entries in the critical device database use the driver's ids in lower case with '#' instead
    // of the backslash. Their deletion adds no line to the trace.
    pc.AddKey(kHklm, "SYSTEM\\CurrentControlSet\\Control\\CriticalDeviceDatabase\\YSK#ven_3a9c&dev_7100");
    pc.AddKey(kHklm, "SYSTEM\\CurrentControlSet\\Control\\CriticalDeviceDatabase\\YSK#ven_3a9c&dev_7110");
    pc.AddKey(kHklm, "SYSTEM\\CurrentControlSet\\Control\\CriticalDeviceDatabase\\other");

    // The function reports 0 even after removing devices and keys.
    EXPECT_EQ(RemoveLegacyPlayerRemnants(kYsk), 0);

    // Each device listed in a set costs one "Getting h/w IDs" line with a 512-byte first buffer.
    // The YSK search for 7110 lists no device, because the only YSK device was already removed by
    // then. The USB search for 7110 sees just the foreign device.
    EXPECT_EQ(pc.Trace(),
              // step 1: the driver's enumeration key shows its SCSI disk
              "\nSearching for: SCSI \\ YSKORA  YSK________\n"
              "Getting h/w IDs\nbuffersize = 512\n"
              "\nComparing ID: YSKORA  YSK________1.00\n"
              "\nRemoving: YSKORA  YSK________1.00\nRemoved\nDeleteKey OK\n"
              "\nComparing ID: GenDisk\n"
              "On to the next\n"
              "Getting h/w IDs\nbuffersize = 512\n"
              "\nComparing ID: ZELTROVAZVPLAY_____1.00\n"
              "On to the next\n"
              "\nDone\n"
              "EnumAndDestroySCSIKeys: YSKORA  YSK________\n"
              "YSKORA  YSK________2.00\n"
              "\nEnumAndDestory SCSI key: YSKORA  YSK________2.00\n"
              "EnumAndDestroyKeys\nFound: Enum\\SCSI\\YSKORA  YSK________2.00\n"
              "Deleting 0\nstatus: 0\n"
              "Deleting: Enum\\SCSI\\YSKORA  YSK________2.00\n"
              // step 2: the driver's own devices
              "\nSearching for: YSK \\ YSK\\VEN_3A9C&DEV_7100\n"
              "Getting h/w IDs\nbuffersize = 512\n"
              "\nComparing ID: YSK\\VEN_3A9C&DEV_7100\n"
              "\nRemoving: YSK\\VEN_3A9C&DEV_7100\nRemoved\n"
              "On to the next\n"
              "\nDone\n"
              "\nSearching for: YSK \\ YSK\\VEN_3A9C&DEV_7110\n"
              "\nDone\n"
              // step 3: USB devices of the chip, only those of the player's class
              "\nSearching for: USB \\ USB\\Vid_3A9C&Pid_7100\n"
              "Getting h/w IDs\nbuffersize = 512\n"
              "\nComparing ID: USB\\Vid_3A9C&Pid_7100&Rev_0100\n"
              "Checking GUID - Matched\n"
              "\nRemoving: USB\\Vid_3A9C&Pid_7100&Rev_0100\nRemoved\n"
              "On to the next\n"
              "Getting h/w IDs\nbuffersize = 512\n"
              "\nComparing ID: USB\\VID_3A9C&PID_7110\n"
              "On to the next\n"
              "\nDone\n"
              "\nSearching for: USB \\ USB\\Vid_3A9C&Pid_7110\n"
              "Getting h/w IDs\nbuffersize = 512\n"
              "\nComparing ID: USB\\VID_3A9C&PID_7110\n"
              "Checking GUID - Mismatched\n"
              "\nDone\n"
              // steps 4 and 5: enumeration keys of the player's class
              "EnumAndDestroyKeys\nFound: Enum\\USB\\Vid_3A9C&Pid_7110\n5&2\n"
              "EnumAndDestroyKeys\nFound: Enum\\USB\\Vid_3A9C&Pid_7100\n5&1\n"
              "Deleting 5&1\nstatus: 0\n"
              "Deleting: Enum\\USB\\Vid_3A9C&Pid_7100\n"
              "EnumAndDestroyKeys\nFound: Enum\\YSK\nVEN_3A9C&DEV_7110\n"
              "Deleting VEN_3A9C&DEV_7110\n"
              "EnumAndDestroyKeys\nFound: Enum\\YSK\\VEN_3A9C&DEV_7110\n"
              "Deleting 0000\nstatus: 0\n"
              "Deleting: Enum\\YSK\\VEN_3A9C&DEV_7110\n"
              "Deleting: Enum\\YSK\n");

    EXPECT_FALSE(pc.Devices().IsInstalled(disk));
    EXPECT_TRUE(pc.Devices().IsInstalled(otherDisk));
    EXPECT_FALSE(pc.Devices().IsInstalled(own));
    EXPECT_FALSE(pc.Devices().IsInstalled(usb));
    EXPECT_TRUE(pc.Devices().IsInstalled(foreign));
    // On the Windows 95 family the disk's enumeration key goes with the disk.
    EXPECT_FALSE(pc.HasKey(kHklm, "Enum\\SCSI\\YSKORA  YSK________1.00"));
    EXPECT_FALSE(pc.HasKey(kHklm, "Enum\\SCSI\\YSKORA  YSK________2.00"));
    EXPECT_FALSE(pc.HasKey(kHklm, "Enum\\USB\\Vid_3A9C&Pid_7100"));
    // The instance whose class differs keeps its whole key.
    EXPECT_TRUE(pc.HasKey(kHklm, "Enum\\USB\\Vid_3A9C&Pid_7110\\5&2"));
    EXPECT_FALSE(pc.HasKey(kHklm, "Enum\\YSK"));
    const std::string database = "SYSTEM\\CurrentControlSet\\Control\\CriticalDeviceDatabase\\";
    EXPECT_FALSE(pc.HasKey(kHklm, database + "YSK#ven_3a9c&dev_7100"));
    EXPECT_FALSE(pc.HasKey(kHklm, database + "YSK#ven_3a9c&dev_7110"));
    EXPECT_TRUE(pc.HasKey(kHklm, database + "other"));
    // Runs last, so it checks the state after the removal has finished.
    pc.ExpectNothingOpen();
}

// On the NT family the SCSI step needs a Windows 95 family key and the enumeration keys live
// under SYSTEM\CurrentControlSet\Enum; an enumerator the system does not know has no device set.
TEST(RemoveLegacyPlayerRemnants, UsesTheNtEnumerationKeysOnXp) {
    // On XP the SCSI step is skipped and the enumeration keys are read under
    // SYSTEM\CurrentControlSet\Enum.
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // Stays installed because no SCSI search runs on the NT family.
    const size_t disk = pc.Devices().AddDevice(Device("SCSI", {"YSKORA  YSK________1.00"}));
    const size_t usb = pc.Devices().AddDevice(Device("USB", {"USB\\Vid_3A9C&Pid_7110"}, kYskClass));
    const std::string nt = "SYSTEM\\CurrentControlSet\\Enum\\";
    // Each tree carries the player's class, on the instance subkey in one and on the device key in
    // the other, so both are deleted.
    pc.SetString(kHklm, nt + "USB\\Vid_3A9C&Pid_7110\\5&9", "ClassGUID", kYskClass);
    pc.SetString(kHklm, nt + "YSK\\VEN_3A9C&DEV_7100", "ClassGUID", kYskClass);
    EXPECT_EQ(RemoveLegacyPlayerRemnants(kYsk), 0);
    EXPECT_TRUE(pc.Devices().IsInstalled(disk));
    EXPECT_FALSE(pc.Devices().IsInstalled(usb));
    EXPECT_FALSE(pc.HasKey(kHklm, nt + "USB\\Vid_3A9C&Pid_7110"));
    EXPECT_FALSE(pc.HasKey(kHklm, nt + "YSK"));
    EXPECT_EQ(pc.Trace().find("Searching for: SCSI"), std::string::npos);
    // With no device set for the YSK enumerator, the search traces the failure, ends with Done and
    // lets the later steps run.
    EXPECT_NE(pc.Trace().find("\nSearching for: YSK \\ YSK\\VEN_3A9C&DEV_7100\n\nGetClassDevs failed\n\nDone\n"),
              std::string::npos);
}

// Both 38 and the largest 32-bit value index past the table. The call returns 0 before any work,
// so nothing is traced.
TEST(RemoveLegacyPlayerRemnants, AnIndexOutsideTheTableDoesNothing) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    EXPECT_EQ(RemoveLegacyPlayerRemnants(38), 0);
    EXPECT_EQ(RemoveLegacyPlayerRemnants(0xFFFFFFFFu), 0);
    EXPECT_EQ(pc.Trace(), "");
}

// This player's devices go only on Windows 95, 98 and NT 4.0.
TEST(RemoveDeviceRegEntries, RemovesThePlayerOnClassicVersionFourOnly) {
    struct Case {
        sim::OsPreset preset;
        bool removes;
    };
    // Only Windows 98 and NT 4.0 remove the player. On Me, 2000 and XP the call returns without
    // tracing anything.
    for (const Case& c : {Case{sim::OsPreset::kWindows98, true}, Case{sim::OsPreset::kWindowsNt4, true},
                          Case{sim::OsPreset::kWindowsMe, false}, Case{sim::OsPreset::kWindows2000, false},
                          Case{sim::OsPreset::kWindowsXp, false}}) {
        SweepPc pc(c.preset);
        // The SCSI id: an 8-character vendor followed by the product id and revision.
        const size_t disk = pc.Devices().AddDevice(Device("SCSI", {"ORV     KR-4471 Nova    1.00"}));
        const size_t usb = pc.Devices().AddDevice(Device("USB", {"USB\\VID_2E71&PID_4471&REV_0001"}));
        // PID 4470 differs from the player's 4471, so no prefix matches and the device stays on
        // every system.
        const size_t other = pc.Devices().AddDevice(Device("USB", {"USB\\VID_2E71&PID_4470"}));
        // The Windows 95 family's enumeration key for the disk.
        pc.AddKey(kHklm, "Enum\\SCSI\\ORV     KR-4471 Nova    1.00\\0");
        EXPECT_EQ(RemoveDeviceRegEntries(), 0);
        const char* name = sim::PresetName(c.preset);
        // A device is still installed exactly when this system does not remove the player.
        EXPECT_NE(pc.Devices().IsInstalled(disk), c.removes) << name;
        EXPECT_NE(pc.Devices().IsInstalled(usb), c.removes) << name;
        EXPECT_TRUE(pc.Devices().IsInstalled(other)) << name;
        EXPECT_EQ(pc.Trace().empty(), !c.removes) << name;
        // Only the Windows 95 family's own enumeration key goes with the SCSI device.
        EXPECT_EQ(pc.HasKey(kHklm, "Enum\\SCSI\\ORV     KR-4471 Nova    1.00"),
                  c.preset != sim::OsPreset::kWindows98)
            << name;
        // On NT 4.0 the disk goes without a "DeleteKey OK" line, because no Windows 95 family key
        // is deleted there.
        if (c.preset == sim::OsPreset::kWindowsNt4) {
            EXPECT_NE(pc.Trace().find("\nRemoving: ORV     KR-4471 Nova    1.00\nRemoved\nOn to the next\n"),
                      std::string::npos);
        }
    }
}

// The list that would need a 5120-byte buffer ends the search; one byte less is read.
TEST(RemoveDevicesByHardwareId, AHardwareIdListOf5056BytesEndsTheSearch) {
    // listSize is the size of the whole hardware-id list: the id, its terminator and the list's
    // final terminator.
    for (size_t listSize : {5055u, 5056u}) {
        SweepPc pc(sim::OsPreset::kWindowsXp);
        // 22 is the length of "USB\VID_3A9C&PID_7100&", and 2 is for the two terminators. For 5056
        // this gives 5032 x's, so the id plus two terminators totals 5056 bytes.
        const std::string id = "USB\\VID_3A9C&PID_7100&" + std::string(listSize - 2 - 22, 'x');
        const size_t big = pc.Devices().AddDevice(Device("USB", {id}));
        const size_t next = pc.Devices().AddDevice(Device("USB", {"USB\\VID_3A9C&PID_7100"}));
        drvsweep::RemoveDevicesByHardwareId("USB", "USB\\VID_3A9C&PID_7100", nullptr);
        // The first read uses 512 bytes and fails, so the list is read again after allocating
        // listSize bytes.
        const std::string growth = "Getting h/w IDs\nbuffersize = 512\n"
                                   "SetupDiGetDeviceRegistryProperty failed - allocating " +
                                   std::to_string(listSize) + " bytes\n";
        if (listSize == 5056) {
            // At 5056 the search stops right after growing the buffer. Even the ordinary device
            // after it stays installed.
            EXPECT_EQ(pc.Trace(), "\nSearching for: USB \\ USB\\VID_3A9C&PID_7100\n" + growth + "\nDone\n");
            EXPECT_TRUE(pc.Devices().IsInstalled(big));
            EXPECT_TRUE(pc.Devices().IsInstalled(next));
        } else {
            EXPECT_NE(pc.Trace().find(growth + "\nComparing ID: " + id + "\n"), std::string::npos);
            // The next device starts with the grown 5119-byte buffer instead of 512, so the larger
            // buffer is kept across devices.
            EXPECT_NE(pc.Trace().find("Getting h/w IDs\nbuffersize = 5119\n"), std::string::npos);
            EXPECT_FALSE(pc.Devices().IsInstalled(big));
            EXPECT_FALSE(pc.Devices().IsInstalled(next));
        }
        pc.ExpectNothingOpen();
    }
}

// A device with no ids is skipped. A failed removal moves on to the next device. Any other error
// while reading ids ends the whole search.
TEST(RemoveDevicesByHardwareId, SkipsDevicesWithoutIdsAndStopsAtOtherErrors) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    pc.Devices().AddDevice(Device("USB", {}));
    sim::SimDevice refused = Device("USB", {"USB\\VID_3A9C&PID_7100"});
    // Only the removal fails; the device still matches and is compared.
    refused.removeError = platform::kErrorAccessDenied;
    pc.Devices().AddDevice(refused);
    sim::SimDevice broken = Device("USB", {"USB\\VID_3A9C&PID_7100"});
    // Reading this device's ids fails with an error other than the insufficient-buffer one, so the
    // search stops here.
    broken.hardwareIdError = platform::kErrorGenFailure;
    pc.Devices().AddDevice(broken);
    const size_t after = pc.Devices().AddDevice(Device("USB", {"USB\\VID_3A9C&PID_7100"}));
    drvsweep::RemoveDevicesByHardwareId("USB", "USB\\VID_3A9C&PID_7100", nullptr);
    EXPECT_EQ(pc.Trace(),
              "\nSearching for: USB \\ USB\\VID_3A9C&PID_7100\n"
              "Getting h/w IDs\nbuffersize = 512\n"
              "SetupDiGetDeviceRegistryProperty failed with invalid data\n"
              "Getting h/w IDs\nbuffersize = 512\n"
              "\nComparing ID: USB\\VID_3A9C&PID_7100\n"
              "\nRemoving: USB\\VID_3A9C&PID_7100\nCallClassInstaller failed\n"
              "On to the next\n"
              "Getting h/w IDs\nbuffersize = 512\n"
              "GetDeviceRegistryProperty failed\n"
              "\nDone\n");
    // Stays installed because the search ended at the broken device before reaching it.
    EXPECT_TRUE(pc.Devices().IsInstalled(after));
}

}  // namespace
