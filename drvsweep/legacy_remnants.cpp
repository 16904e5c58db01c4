// RemoveLegacyPlayerRemnants and RemoveDeviceRegEntries: the devices and enumeration keys of
// one legacy player, and this player's devices on the older systems.
#include "drvsweep/device_removal.h"
#include "drvsweep/exports.h"
#include "drvsweep/legacy_players.h"
#include "drvsweep/os_version.h"
#include "drvsweep/player_identity.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"

using namespace drvsweep;

namespace {

// The SCSI hardware-id prefix of a vendor and product: the vendor, then the product padded.
void ScsiPrefix(char (&prefix)[32], const char* vendor, const char* product) {
    char padded[12];
    PadProductId(padded, product);
    FormatInto(prefix, sizeof prefix, "%s%s", vendor, padded);
}

// Step 1: a Windows 95 family enumeration key of the legacy driver shows that its SCSI
// devices were installed.
bool HasLegacyEnumKey(const char* product) {
    for (std::uint16_t chip : kEarlierChipProducts) {
        char path[260];
        RegistryKey key;
        if (FormatInto(path, sizeof path, "Enum\\%s\\VEN_%04X&DEV_%04X", product, kChipUsbVendor, chip) &&
            key.Open(platform::kHkeyLocalMachine, path, platform::kKeyRead)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::int32_t DRVSWEEP_CALL RemoveLegacyPlayerRemnants(std::uint32_t index) {
    // The table has no record there: nothing of it can be removed.
    if (index >= kLegacyPlayerCount) return 0;
    const LegacyPlayerRecord& record = kLegacyPlayers[index];
    const char* product = record.product;
    const char* guid = record.classGuid;
    char id[64];

    if (HasLegacyEnumKey(product)) {
        char prefix[32];
        ScsiPrefix(prefix, record.vendor, product);
        RemoveDevicesByHardwareId("SCSI", prefix, nullptr);
        EnumAndDestroySCSIKeys(prefix);
    }
    for (std::uint16_t chip : kEarlierChipProducts) {
        FormatInto(id, sizeof id, "%s\\VEN_%04X&DEV_%04X", product, kChipUsbVendor, chip);
        RemoveDevicesByHardwareId(product, id, nullptr);
    }
    for (std::uint16_t chip : kEarlierChipProducts) {
        FormatInto(id, sizeof id, "USB\\Vid_%04X&Pid_%04X", kChipUsbVendor, chip);
        RemoveDevicesByHardwareId("USB", id, guid);
    }
    const bool nt = IsNtPlatform();
    const char* usbEnum = nt ? "SYSTEM\\CurrentControlSet\\Enum\\USB" : "Enum\\USB";
    for (std::uint16_t chip : {kEarlierChipProducts[1], kEarlierChipProducts[0]}) {
        FormatInto(id, sizeof id, "Vid_%04X&Pid_%04X", kChipUsbVendor, chip);
        EnumAndDestroyKeys(platform::kHkeyLocalMachine, usbEnum, id, guid);
    }
    EnumAndDestroyKeys(platform::kHkeyLocalMachine, nt ? "SYSTEM\\CurrentControlSet\\Enum" : "Enum",
                       product, guid);
    RegistryKey database;
    if (database.Open(platform::kHkeyLocalMachine,
                      "SYSTEM\\CurrentControlSet\\Control\\CriticalDeviceDatabase")) {
        for (std::uint16_t chip : kEarlierChipProducts) {
            FormatInto(id, sizeof id, "%s#ven_%04x&dev_%04x", product, kChipUsbVendor, chip);
            database.DeleteSubKey(id);
        }
    }
    return 0;
}

std::int32_t DRVSWEEP_CALL RemoveDeviceRegEntries(void) {
    if (!IsClassicVersion4()) return 0;
    char prefix[32];
    ScsiPrefix(prefix, kPlayerScsiVendor, kPlayerScsiProduct);
    RemoveDevicesByHardwareId("SCSI", prefix, nullptr);
    char id[64];
    FormatInto(id, sizeof id, "USB\\VID_%X&PID_%X", kPlayerUsbVendor, kPlayerUsbProduct);
    RemoveDevicesByHardwareId("USB", id, nullptr);
    return 0;
}
