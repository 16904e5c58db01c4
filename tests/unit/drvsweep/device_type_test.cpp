// RemoveDeviceForDeviceType: the devices of one setup class with a hardware-id prefix, and
// their driver keys.
#include <string>

#include "drvsweep/exports.h"
#include "platform/platform.h"
#include "sweep_pc.h"

namespace {

using namespace sweeptest;

// Setup-class GUIDs as their names give them. Each device type picks its device set by one of
// these classes and, for most types, an enumerator.
const char kUsbClass[] = "{36FC9E60-C465-11CF-8056-444553540000}";
const char kScsiAdapterClass[] = "{4D36E97B-E325-11CE-BFC1-08002BE10318}";
const char kDiskClass[] = "{4D36E967-E325-11CE-BFC1-08002BE10318}";
const char kVolumeClass[] = "{71A27CDD-812A-11D0-BEC7-08002BE2092F}";
// Matching is by prefix and ignores case, so an id with a revision suffix still matches.
const char kPrefix[] = "USB\\VID_2E71&PID_4471";

sim::SimDevice Device(const char* enumerator, const char* classGuid, std::vector<std::string> ids) {
    sim::SimDevice device;
    device.enumerator = enumerator;
    device.classGuid = classGuid;
    device.hardwareIds = std::move(ids);
    return device;
}

// On a match, only the matching id is compared. The location is traced, the device is removed, and
// then its driver key under Control\Class is deleted.
TEST(RemoveDeviceForDeviceType, RemovesUsbDevicesWithTheirDriverKeys) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // The first id already matches, so the second id is never compared.
    sim::SimDevice player = Device("USB", kUsbClass, {"USB\\VID_2E71&PID_4471&REV_0100", "USB\\VID_2E71&PID_4471"});
    // The driver key is the class GUID and instance number, relative to the class root.
    player.driverKey = std::string(kUsbClass) + "\\0003";
    player.locationInfo = "Port_#0001.Hub_#0002";
    player.present = false;  // a device seen before counts too
    const size_t removed = pc.Devices().AddDevice(player);
    // The root hub id does not begin with the prefix, so it is compared and kept.
    const size_t other = pc.Devices().AddDevice(Device("USB", kUsbClass, {"USB\\ROOT_HUB"}));
    const std::string driverKey = "SYSTEM\\CurrentControlSet\\Control\\Class\\" + std::string(kUsbClass);
    pc.AddKey(kHklm, driverKey + "\\0003");
    // A sibling instance shows that only the removed device's own driver key is deleted.
    pc.AddKey(kHklm, driverKey + "\\0004");

    EXPECT_EQ(RemoveDeviceForDeviceType(kPrefix, 0), 1);

    EXPECT_EQ(pc.Trace(),
              "Trying to remove: USB\\VID_2E71&PID_4471\n"
              "DeviceType: DEVICETYPE_USB\n"
              "Compare device ID: USB\\VID_2E71&PID_4471&REV_0100\n"
              "Found\n"
              "Location Info:Port_#0001.Hub_#0002\n"
              "Removed\n"
              "Deleting:System\\CurrentControlSet\\Control\\Class\\" + std::string(kUsbClass) + "\\0003\n"
              "Deleted\n"
              "Compare device ID: USB\\ROOT_HUB\n");
    EXPECT_FALSE(pc.Devices().IsInstalled(removed));
    EXPECT_TRUE(pc.Devices().IsInstalled(other));
    EXPECT_FALSE(pc.HasKey(kHklm, driverKey + "\\0003"));
    EXPECT_TRUE(pc.HasKey(kHklm, driverKey + "\\0004"));
    pc.ExpectNothingOpen();
}

// Each type asks for its own class and enumerator.
TEST(RemoveDeviceForDeviceType, EachTypeQueriesItsDeviceSet) {
    struct Case {
        uint32_t type;
        const char* trace;
        const char* enumerator;
        const char* classGuid;
    };
    // Type 4 has no device set and is tested separately.
    const Case cases[] = {
        {0, "DeviceType: DEVICETYPE_USB\n", "USB", kUsbClass},
        {1, "DeviceType: DEVICETYPE_SCSI\n", "PCI", kScsiAdapterClass},
        {2, "DeviceType: DEVICETYPE_DISK\n", "SCSI", kDiskClass},
        {3, "DeviceType: DEVICETYPE_USBSTOR\n", "USBSTOR", kDiskClass},
        {5, "DeviceType: DEVICETYPE_VOLUME\n", "STORAGE", kVolumeClass},
    };
    for (const Case& c : cases) {
        // One system for every type, so only the type decides which set is queried.
        SweepPc pc(sim::OsPreset::kWindows2000);
        size_t devices[std::size(cases)];
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Each case's set gets one device, all with the same id. The lower-case prefix
            // "player" matches them by ignoring case.
            devices[i] = pc.Devices().AddDevice(Device(cases[i].enumerator, cases[i].classGuid, {"PLAYER&X"}));
        }
        // Same class, another enumerator: only the types without an enumerator take it.
        const size_t elsewhere = pc.Devices().AddDevice(Device("ROOT", c.classGuid, {"PLAYER&Y"}));
        EXPECT_EQ(RemoveDeviceForDeviceType("player", c.type), 1);
        // 25 is the length of "Trying to remove: player\n", so this compares that line and the
        // type's line.
        EXPECT_EQ(pc.Trace().substr(0, 25 + std::string(c.trace).size()),
                  "Trying to remove: player\n" + std::string(c.trace));
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Types 2 and 3 share the disk class and differ only in enumerator, so each must leave
            // the other's device alone.
            const bool sameSet = cases[i].classGuid == c.classGuid &&
                                 std::string(cases[i].enumerator) == c.enumerator;
            EXPECT_NE(pc.Devices().IsInstalled(devices[i]), sameSet) << c.type << " " << i;
        }
        // Only type 1 also removes a device of its class under another enumerator.
        EXPECT_NE(pc.Devices().IsInstalled(elsewhere), c.type == 1) << c.type;
    }
}

TEST(RemoveDeviceForDeviceType, UsbStorageByTheSystemFamily) {
    {
        // On Windows Me the USB storage type is traced as "Windows Me". It removes matching
        // devices of any class and reads driver keys under Services\Class.
        SweepPc pc(sim::OsPreset::kWindowsMe);
        sim::SimDevice disk = Device("USBSTOR", kVolumeClass, {"USBSTOR\\DISKORV_____KR-4471_NOVA"});
        // Relative to System\CurrentControlSet\Services\Class on this system family.
        disk.driverKey = "DiskDrive\\0002";
        const size_t removed = pc.Devices().AddDevice(disk);
        // A disk-class device under the same enumerator. Its shorter id still starts with the
        // prefix when case is ignored, so it is removed too.
        const size_t otherClass = pc.Devices().AddDevice(Device("USBSTOR", kDiskClass, {"USBSTOR\\DISKORV"}));
        pc.AddKey(kHklm, "System\\CurrentControlSet\\Services\\Class\\DiskDrive\\0002");
        EXPECT_EQ(RemoveDeviceForDeviceType("USBSTOR\\DiskORV", 3), 1);
        EXPECT_EQ(pc.Trace(),
                  "Trying to remove: USBSTOR\\DiskORV\n"
                  "DeviceType: DEVICETYPE_USBSTOR\n"
                  "Windows Me\n"
                  "Compare device ID: USBSTOR\\DISKORV_____KR-4471_NOVA\n"
                  "Found\n"
                  "Removed\n"
                  "Deleting:System\\CurrentControlSet\\Services\\Class\\DiskDrive\\0002\n"
                  "Deleted\n"
                  "Compare device ID: USBSTOR\\DISKORV\n"
                  "Found\n"
                  "Removed\n");
        EXPECT_FALSE(pc.Devices().IsInstalled(removed));
        EXPECT_FALSE(pc.Devices().IsInstalled(otherClass));  // every class on Windows Me
        EXPECT_FALSE(pc.HasKey(kHklm, "System\\CurrentControlSet\\Services\\Class\\DiskDrive\\0002"));
    }
    {
        SweepPc pc(sim::OsPreset::kWindows98);
        const size_t kept = pc.Devices().AddDevice(Device("USBSTOR", kDiskClass, {"USBSTOR\\DISKORV"}));
        // The result follows the thread's last error when no device set is found, so it is cleared
        // first.
        platform::System().SetLastError(0);
        EXPECT_EQ(RemoveDeviceForDeviceType("USBSTOR\\DiskORV", 3), 0);
        // On Windows 98 the USB storage type gets no device set: the device stays and the call
        // returns 0.
        EXPECT_EQ(pc.Trace(), "Trying to remove: USBSTOR\\DiskORV\nDeviceType: DEVICETYPE_USBSTOR\nGetClassDevs failed\n");
        EXPECT_TRUE(pc.Devices().IsInstalled(kept));
    }
}

// Type 4 has no device set: the result is whatever the thread's last error already says.
TEST(RemoveDeviceForDeviceType, TypeFourRemovesNothing) {
    // With no device set, a last error of 0 gives 0 and a last error of 5 gives 1.
    for (uint32_t lastError : {0u, 5u}) {
        SweepPc pc(sim::OsPreset::kWindowsXp);
        const size_t kept = pc.Devices().AddDevice(Device("USB", kUsbClass, {kPrefix}));
        platform::System().SetLastError(lastError);
        EXPECT_EQ(RemoveDeviceForDeviceType(kPrefix, 4), lastError != 0 ? 1 : 0);
        // No "DeviceType:" line is traced for this type.
        EXPECT_EQ(pc.Trace(), "Trying to remove: USB\\VID_2E71&PID_4471\nGetClassDevs failed\n");
        EXPECT_TRUE(pc.Devices().IsInstalled(kept));
    }
}

TEST(RemoveDeviceForDeviceType, AHardwareIdListOf5056BytesEndsTheSearch) {
    for (size_t listSize : {5055u, 5056u}) {
        SweepPc pc(sim::OsPreset::kWindowsXp);
        // The same id arithmetic as the hardware-id search: 22 characters of prefix and '&', plus
        // two terminators.
        const std::string id = std::string(kPrefix) + "&" + std::string(listSize - 2 - 22, 'x');
        const size_t big = pc.Devices().AddDevice(Device("USB", kUsbClass, {id}));
        const size_t next = pc.Devices().AddDevice(Device("USB", kUsbClass, {kPrefix}));
        // The result is 1 even when the search ends early on the 5056-byte list.
        EXPECT_EQ(RemoveDeviceForDeviceType(kPrefix, 0), 1);
        EXPECT_EQ(pc.Devices().IsInstalled(big), listSize == 5056);
        EXPECT_EQ(pc.Devices().IsInstalled(next), listSize == 5056);
        const std::string head = "Trying to remove: USB\\VID_2E71&PID_4471\nDeviceType: DEVICETYPE_USB\n";
        if (listSize == 5056) {
            // At 5056 nothing follows the head: the search ends without tracing the growth or any
            // comparison.
            EXPECT_EQ(pc.Trace(), head);
        } else {
            // 80 covers the 64-character growth line and the first 16 characters of the next line.
            // The buffer grows to 5119 bytes here, not to the list's size.
            EXPECT_EQ(pc.Trace().substr(0, head.size() + 80),
                      head + "SetupDiGetDeviceRegistryProperty failed - allocating 5119 bytes\n"
                             "Compare device I");
        }
        pc.ExpectNothingOpen();
    }
}

// A driver key of backslashes alone names no instance: the device goes, the class tree stays
// (the Windows 95 family takes a path of separators for the key itself).
TEST(RemoveDeviceForDeviceType, ADriverKeyThatNamesNoInstanceLeavesTheClasses) {
    for (sim::OsPreset preset : {sim::OsPreset::kWindows98, sim::OsPreset::kWindowsXp}) {
        SweepPc pc(preset);
        sim::SimDevice disk = Device("SCSI", kDiskClass, {"SCSI\\DiskORV_____KR-4471_Nova"});
        // A driver key made only of a separator.
        disk.driverKey = "\\";
        const size_t removed = pc.Devices().AddDevice(disk);
        // Instance keys under both class roots, so a deletion of either class tree would show on
        // either system family.
        pc.AddKey(kHklm, "System\\CurrentControlSet\\Services\\Class\\" + std::string(kDiskClass) + "\\0000");
        pc.AddKey(kHklm, "System\\CurrentControlSet\\Control\\Class\\" + std::string(kDiskClass) + "\\0000");
        EXPECT_EQ(RemoveDeviceForDeviceType("SCSI\\DiskORV", 2), 1);
        EXPECT_FALSE(pc.Devices().IsInstalled(removed));
        const char* name = sim::PresetName(preset);
        EXPECT_TRUE(pc.HasKey(kHklm, "System\\CurrentControlSet\\Services\\Class\\" + std::string(kDiskClass))) << name;
        EXPECT_TRUE(pc.HasKey(kHklm, "System\\CurrentControlSet\\Control\\Class\\" + std::string(kDiskClass))) << name;
        // No deletion is even attempted for such a key.
        EXPECT_EQ(pc.Trace().find("Deleting:"), std::string::npos) << name;
        pc.ExpectNothingOpen();
    }
}

// A device with no ids is skipped without a trace line. A failed removal still goes on to delete
// the driver key. An id-read error ends the search.
TEST(RemoveDeviceForDeviceType, SkipsDevicesWithoutIdsAndTracesFailedRemovals) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    pc.Devices().AddDevice(Device("USB", kUsbClass, {}));
    sim::SimDevice refused = Device("USB", kUsbClass, {kPrefix});
    refused.removeError = platform::kErrorAccessDenied;
    // This key was never created, so its deletion fails and is traced as "Delete failed".
    refused.driverKey = std::string(kUsbClass) + "\\0009";
    pc.Devices().AddDevice(refused);
    sim::SimDevice broken = Device("USB", kUsbClass, {kPrefix});
    broken.hardwareIdError = platform::kErrorGenFailure;
    pc.Devices().AddDevice(broken);
    EXPECT_EQ(RemoveDeviceForDeviceType(kPrefix, 0), 1);
    EXPECT_EQ(pc.Trace(),
              "Trying to remove: USB\\VID_2E71&PID_4471\n"
              "DeviceType: DEVICETYPE_USB\n"
              "Compare device ID: USB\\VID_2E71&PID_4471\n"
              "Found\n"
              "SetupDiCallClassInstaller(DIF_REMOVE) failed\n"
              "Deleting:System\\CurrentControlSet\\Control\\Class\\" + std::string(kUsbClass) + "\\0009\n"
              "Delete failed\n"
              "GetDeviceRegistryProperty failed\n");
}

}  // namespace
