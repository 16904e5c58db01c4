// RemoveDeviceForDeviceType: the devices of one setup class whose hardware id begins with a
// prefix, with their driver keys.
#include "drvsweep/exports.h"
#include "drvsweep/hardware_ids.h"
#include "drvsweep/os_version.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"
#include "drvsweep/trace.h"

using namespace drvsweep;

namespace {

// Windows' device setup classes.
constexpr char kUsbClass[] = "{36FC9E60-C465-11CF-8056-444553540000}";
constexpr char kScsiAdapterClass[] = "{4D36E97B-E325-11CE-BFC1-08002BE10318}";
constexpr char kDiskDriveClass[] = "{4D36E967-E325-11CE-BFC1-08002BE10318}";
constexpr char kVolumeClass[] = "{71A27CDD-812A-11D0-BEC7-08002BE2092F}";

// The device set of a type, after its trace; kInvalidHandle when the type has none here.
platform::Handle DeviceSetOf(std::uint32_t type) {
    platform::ISweepDevices& devices = platform::Sweep().Devices();
    // Type 0 is the USB class under USB, 1 is SCSI adapters under any enumerator, 2 is disk drives
    // under SCSI, 3 is USBSTOR disks or volumes, and 5 is volumes under STORAGE; every other
    // value, 4 included, has no set.
    switch (type) {
    case 0:
        Trace("DeviceType: DEVICETYPE_USB\n");
        return devices.GetClassDevs(kUsbClass, "USB", 0);
    case 1:
        Trace("DeviceType: DEVICETYPE_SCSI\n");
        return devices.GetClassDevs(kScsiAdapterClass, nullptr, 0);
    case 2:
        Trace("DeviceType: DEVICETYPE_DISK\n");
        return devices.GetClassDevs(kDiskDriveClass, "SCSI", 0);
    case 3:
        Trace("DeviceType: DEVICETYPE_USBSTOR\n");
        // On NT, USBSTOR devices are looked up under the disk drive class.
        if (IsNtPlatform()) return devices.GetClassDevs(kDiskDriveClass, "USBSTOR", 0);
        if (IsWindowsMe()) {
            Trace("Windows Me\n");
            return devices.GetClassDevs(kVolumeClass, "USBSTOR", platform::kDigcfAllClasses);
        }
        // On non-NT systems other than Windows Me, type 3 has no set, so the caller only traces
        // GetClassDevs failed.
        return platform::kInvalidHandle;
    case 5:
        Trace("DeviceType: DEVICETYPE_VOLUME\n");
        return devices.GetClassDevs(kVolumeClass, "STORAGE", 0);
    default:
        return platform::kInvalidHandle;
    }
}

// Reads the device's hardware ids, growing the buffer as the system asks. False stops the
// enumeration.
bool ReadIds(HardwareIdList& ids, platform::Handle set, std::uint32_t index, bool* skipDevice) {
    *skipDevice = false;
    // Each pass tries the read and grows the buffer to required + 64 bytes when it is too small.
    for (;;) {
        std::uint32_t required = 0;
        const std::uint32_t error = ids.Read(set, index, &required);
        if (error == 0) return true;
        // An unreadable id list skips the device without tracing it and keeps the enumeration
        // going.
        if (error == platform::kErrorInvalidData) {
            *skipDevice = true;
            return true;
        }
        if (error != platform::kErrorInsufficientBuffer) {
            Trace("GetDeviceRegistryProperty failed\n");
            return false;
        }
        // A size the system keeps asking for although the buffer has it can never be met.
        if (ids.Size() >= required) {
            Trace("This thing is hosed\n");
            return false;
        }
        // The sum is taken in 64 bits before the 64 bytes are added, so a huge required size
        // cannot wrap to a small one.
        if (std::uint64_t{required} + 64 >= kHardwareIdLimit) return false;
        const std::uint32_t size = required + 64;
        TraceFormat("SetupDiGetDeviceRegistryProperty failed - allocating %d bytes\n",
                    static_cast<int>(size));
        if (!ids.Allocate(size)) {
            Trace("\nAllocation failed\n");
            return false;
        }
    }
}

// Reads a string property into buffer, terminated; false when the device has none that fits.
bool ReadProperty(platform::Handle set, std::uint32_t index, std::uint32_t property, char* buffer,
                  std::uint32_t size) {
    if (!platform::Sweep().Devices().GetDeviceRegistryProperty(set, index, property, nullptr,
                                                               buffer, size, nullptr)) {
        return false;
    }
    // Terminating the last byte covers a value that fills the buffer exactly.
    buffer[size - 1] = '\0';
    return true;
}

void RemoveFoundDevice(platform::Handle set, std::uint32_t index) {
    Trace("Found\n");
    char driver[64];
    char driverKey[260] = "";
    // A driver key that names no instance (empty, or backslashes alone) would name the whole
    // class tree.
    if (ReadProperty(set, index, platform::kSpdrpDriver, driver, sizeof driver) && IsSubKeyPath(driver)) {
        // NT keeps driver keys under Control\Class and other systems under Services\Class.
        // Example: on NT, a driver value X\0003 gives
        // System\CurrentControlSet\Control\Class\X\0003.
        FormatInto(driverKey, sizeof driverKey,
                   IsNtPlatform() ? "System\\CurrentControlSet\\Control\\Class\\%s"
                                  : "System\\CurrentControlSet\\Services\\Class\\%s",
                   driver);
    }
    char location[256];
    // Location information is only traced, never acted on.
    if (ReadProperty(set, index, platform::kSpdrpLocationInformation, location, sizeof location)) {
        Trace("Location Info:");
        Trace(location);
        Trace("\n");
    }
    // The driver key is deleted below even when removal fails, because driverKey was read before
    // the removal was tried.
    if (platform::Sweep().Devices().RemoveDevice(set, index)) {
        Trace("Removed\n");
    } else {
        Trace("SetupDiCallClassInstaller(DIF_REMOVE) failed\n");
    }
    if (driverKey[0] == '\0') return;
    Trace("Deleting:");
    Trace(driverKey);
    Trace("\n");
    // The key is opened under HKEY_LOCAL_MACHINE, and a status of 0 means it was deleted.
    if (platform::Sweep().Registry().DeleteKey(platform::kHkeyLocalMachine, driverKey) == 0) {
        Trace("Deleted\n");
    } else {
        Trace("Delete failed\n");
    }
}

}  // namespace

std::int32_t DRVSWEEP_CALL RemoveDeviceForDeviceType(const char* prefix, std::uint32_t type) {
    Trace("Trying to remove: ");
    Trace(prefix);
    Trace("\n");
    platform::ISweepDevices& devices = platform::Sweep().Devices();
    const platform::Handle set = DeviceSetOf(type);
    HardwareIdList ids;
    if (set == platform::kInvalidHandle) {
        Trace("GetClassDevs failed\n");
    } else {
        bool enumerating = true;
        std::uint32_t index = 0;
        for (; enumerating && devices.EnumDeviceInfo(set, index); ++index) {
            // The buffer is allocated at the first device, with 1024 bytes, so an empty set
            // allocates nothing.
            if (!ids.IsAllocated() && !ids.Allocate(1024)) {
                Trace("Allocation failed\n");
                // A failed allocation ends the enumeration; index still advances, but the loop
                // condition stops the loop.
                enumerating = false;
                continue;
            }
            bool skip = false;
            enumerating = ReadIds(ids, set, index, &skip);
            if (!enumerating || skip) continue;
            for (const char* id = ids.First(); id != nullptr; id = ids.Next(id)) {
                Trace("Compare device ID: ");
                Trace(id);
                Trace("\n");
                // The first matching id removes the device, and break skips the rest of that
                // device's ids.
                if (BeginsWithNoCase(id, prefix)) {
                    RemoveFoundDevice(set, index);
                    break;
                }
            }
        }
        // This check runs only when EnumDeviceInfo ended the loop, and it separates the end of the
        // list from a failure.
        if (enumerating && platform::Sweep().Host().GetLastError() != platform::kErrorNoMoreItems) {
            Trace("EnumDeviceInfo failed");
        }
    }
    // The last error is read before Free and DestroyDeviceInfoList run, so those calls cannot
    // change it.
    const std::uint32_t lastError = platform::Sweep().Host().GetLastError();
    ids.Free();
    if (set != platform::kInvalidHandle) devices.DestroyDeviceInfoList(set);
    // The result is 1 for any nonzero last error taken above and 0 otherwise.
    return lastError != 0 ? 1 : 0;
}
