#pragma once
// Removing devices known to the Setup API, and the registry trees of device enumeration.
#include "platform/registry_read.h"

namespace drvsweep {

// Removes, through the class installer, the devices of `enumerator` with a hardware id that
// begins with `prefix`; a USB device only when it belongs to classGuid, if one is given.
void RemoveDevicesByHardwareId(const char* enumerator, const char* prefix, const char* classGuid);

// Deletes root\parent\key with all its subkeys; with a classGuid only when one of its
// instance subkeys carries that ClassGUID. True when the key was deleted.
bool EnumAndDestroyKeys(platform::RegKey root, const char* parent, const char* key,
                        const char* classGuid);

// Destroys the SCSI enumeration keys whose names begin with prefix.
void EnumAndDestroySCSIKeys(const char* prefix);

}  // namespace drvsweep
