/*
 * RemoveDevicesByHardwareId walks the Setup API device set of one enumerator and reads each
 * device's list of hardware ids. It removes the device through the class installer for an id that
 * begins with the prefix. ReadIdsForSearch grows the shared id buffer until the list fits.
 * ClassMatches limits USB devices to one class GUID. RemoveMatchingDevice removes the device and,
 * on non-NT systems for SCSI enumerators, also deletes its Enum key. The one id buffer serves
 * every device and is freed together with the device set at the end.
 */
#include "drvsweep/device_removal.h"

#include "drvsweep/hardware_ids.h"
#include "drvsweep/os_version.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"
#include "drvsweep/trace.h"

namespace drvsweep {

namespace {

// Reads the device's hardware ids, growing the buffer as the system asks. False ends the search.
bool ReadIdsForSearch(HardwareIdList& ids, platform::Handle set, std::uint32_t index,
                      bool* skipDevice) {
    *skipDevice = false;
    // Each pass tries the read. When the buffer is too small, the loop frees it, allocates
    // required + 64 bytes and tries again.
    for (;;) {
        std::uint32_t required = 0;
        const std::uint32_t error = ids.Read(set, index, &required);
        if (error == 0) return true;
        // A device whose id list cannot be read is skipped, and the search goes on with the next
        // device.
        if (error == platform::kErrorInvalidData) {
            Trace("SetupDiGetDeviceRegistryProperty failed with invalid data\n");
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
        TraceFormat("SetupDiGetDeviceRegistryProperty failed - allocating %d bytes\n",
                    static_cast<int>(required));
        ids.Free();
        // The sum is taken in 64 bits so it cannot wrap. The buffer is already freed at this
        // point, so a size at or over kHardwareIdLimit ends the whole search.
        if (std::uint64_t{required} + 64 >= kHardwareIdLimit) return false;
        if (!ids.Allocate(required + 64)) {
            Trace("\nAllocation failed\n");
            return false;
        }
    }
}

// For a USB device of a given class: whether the device belongs to it.
bool ClassMatches(platform::Handle set, std::uint32_t index, const char* classGuid) {
    Trace("Checking GUID - ");
    char guid[64];
    if (platform::Sweep().Devices().GetDeviceRegistryProperty(set, index, platform::kSpdrpClassGuid,
                                                              nullptr, guid, sizeof guid, nullptr)) {
        // Terminating the last byte covers a GUID that fills the buffer exactly; a failed read
        // leaves the string empty instead.
        guid[sizeof guid - 1] = '\0';
    } else {
        guid[0] = '\0';
    }
    if (!EqualsNoCase(guid, classGuid)) {
        Trace("Mismatched\n");
        return false;
    }
    Trace("Matched\n");
    return true;
}

void RemoveMatchingDevice(platform::Handle set, std::uint32_t index, const char* enumerator,
                          const char* id) {
    Trace("\nRemoving: ");
    Trace(id);
    Trace("\n");
    // A failed removal skips the registry cleanup for this id.
    if (!platform::Sweep().Devices().RemoveDevice(set, index)) {
        Trace("CallClassInstaller failed\n");
        return;
    }
    Trace("Removed\n");
    // The Enum key is deleted by hand only on non-NT systems for enumerators that begin with SCSI;
    // anywhere else removal ends here.
    if (IsNtPlatform() || !BeginsWithNoCase(enumerator, "SCSI")) return;
    char key[260];
    // When the path cannot be formatted into key, nothing is deleted.
    if (!FormatInto(key, sizeof key, "Enum\\%s\\%s", enumerator, id)) return;
    if (platform::Sweep().Registry().DeleteKey(platform::kHkeyLocalMachine, key) == 0) {
        Trace("DeleteKey OK\n");
    } else {
        Trace("delete key failed ");
        Trace(key);
        Trace("\n");
    }
}

}  // namespace

void RemoveDevicesByHardwareId(const char* enumerator, const char* prefix, const char* classGuid) {
    Trace("\nSearching for: ");
    Trace(enumerator);
    Trace(" \\ ");
    Trace(prefix);
    Trace("\n");
    platform::ISweepDevices& devices = platform::Sweep().Devices();
    const platform::Handle set =
        devices.GetClassDevs(nullptr, enumerator, platform::kDigcfAllClasses);
    if (set == platform::kInvalidHandle) {
        Trace("\nGetClassDevs failed\n");
        Trace("\nDone\n");
        return;
    }
    HardwareIdList ids;
    // The buffer starts at 512 bytes and grows as devices ask for more.
    if (!ids.Allocate(512)) {
        Trace("\nAllocation failed\n");
    } else {
        bool searching = true;
        std::uint32_t index = 0;
        // The loop ends when a read ends the search or when EnumDeviceInfo fails, which happens at
        // the end of the list or on an error.
        for (; searching && devices.EnumDeviceInfo(set, index); ++index) {
            Trace("Getting h/w IDs\n");
            TraceFormat("buffersize = %d\n", static_cast<int>(ids.Size()));
            bool skip = false;
            searching = ReadIdsForSearch(ids, set, index, &skip);
            // continue still advances index, so a skipped device does not stall the loop.
            if (!searching || skip) continue;
            bool nextDevice = false;
            // nextDevice ends the walk over this device's ids after a class mismatch, because
            // every other id would meet the same class check.
            for (const char* id = ids.First(); id != nullptr && !nextDevice; id = ids.Next(id)) {
                Trace("\nComparing ID: ");
                Trace(id);
                Trace("\n");
                if (!BeginsWithNoCase(id, prefix)) continue;
                // The class check applies only to USB enumerators, and only when a GUID was given.
                if (BeginsWithNoCase(enumerator, "USB") && classGuid != nullptr &&
                    !ClassMatches(set, index, classGuid)) {
                    nextDevice = true;
                    continue;
                }
                RemoveMatchingDevice(set, index, enumerator, id);
            }
            if (!nextDevice) Trace("On to the next\n");
        }
        // This check runs only when the loop stopped in EnumDeviceInfo. The last error then tells
        // the normal end of the list apart from a real enumeration failure.
        if (searching && platform::Sweep().Host().GetLastError() != platform::kErrorNoMoreItems) {
            Trace("EnumDeviceInfo failed");
        }
    }
    ids.Free();
    // The device set is destroyed on every path that created it.
    devices.DestroyDeviceInfoList(set);
    Trace("\nDone\n");
}

}  // namespace drvsweep
