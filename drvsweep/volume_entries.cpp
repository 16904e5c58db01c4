// RemoveVolumeRegEntries: the USB storage volume and removable-media entries of this player.
#include <cstring>

#include "drvsweep/exports.h"
#include "drvsweep/player_identity.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"
#include "drvsweep/trace.h"

using namespace drvsweep;

namespace {

constexpr char kRemovableMedia[] = "SYSTEM\\CurrentControlSet\\Enum\\STORAGE\\RemovableMedia";

// The class instance and removable-media keys behind one USB storage instance.
void RemoveInstanceEntries(RegistryKey& device, const char* instance) {
    Trace(instance);
    Trace("\n");
    RegistryKey instanceKey;
    // The instance key is opened read-only under the device key, and an instance that will not
    // open is left alone.
    if (!instanceKey.Open(device.Get(), instance, platform::kKeyRead)) return;
    Trace("Querying device instance\n");
    char parentIdPrefix[32];
    const bool hasPrefix = instanceKey.ReadString("ParentIdPrefix", parentIdPrefix, sizeof parentIdPrefix);
    instanceKey.Close();
    // Without a ParentIdPrefix there is nothing to find the removable-media key by.
    if (!hasPrefix) return;
    Trace("ParentIdPrefix: ");
    Trace(parentIdPrefix);
    Trace("\n");

    char path[260];
    RegistryKey media;
    // The media key, named by the prefix plus "&RM", is opened read-only just to read its Driver
    // value. A path that would not fit in 260 bytes ends the work for this instance.
    if (!FormatInto(path, sizeof path, "SYSTEM\\CurrentControlSet\\Enum\\STORAGE\\Removablemedia\\%s&RM",
                    parentIdPrefix) ||
        !media.Open(platform::kHkeyLocalMachine, path, platform::kKeyRead)) {
        return;
    }
    Trace("Querying driver class instance\n");
    char driver[64];
    const bool hasDriver = media.ReadString("Driver", driver, sizeof driver);
    media.Close();
    // An empty value, or backslashes alone, names no instance: deleting it would take the
    // whole class key.
    if (!hasDriver || !IsSubKeyPath(driver)) return;
    Trace("Driver instance:");
    Trace(driver);
    Trace("\n");

    // The class instance is deleted under the full-access class key. Its status is not checked,
    // and the media keys are still removed afterwards.
    RegistryKey classes;
    if (classes.Open(platform::kHkeyLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Class")) {
        Trace("Deleting:");
        Trace(driver);
        Trace("\n");
        classes.DeleteSubKey(driver);
        classes.Close();
    }
    // The media key's name is formatted on its own because the deletion from its parent needs it
    // alone. The full path built from it reopens the key, this time with full access.
    char mediaKey[64];
    if (!FormatInto(mediaKey, sizeof mediaKey, "%s&RM", parentIdPrefix) ||
        !FormatInto(path, sizeof path, "%s\\%s", kRemovableMedia, mediaKey) ||
        !media.Open(platform::kHkeyLocalMachine, path)) {
        return;
    }
    Trace("Deleting:");
    Trace(path);
    Trace("\n");
    // The Control and LogConf subkeys are removed through the media key, and then the key itself
    // is removed from its parent.
    media.DeleteSubKey("Control");
    media.DeleteSubKey("LogConf");
    media.Close();
    RegistryKey parent;
    if (parent.Open(platform::kHkeyLocalMachine, kRemovableMedia)) parent.DeleteSubKey(mediaKey);
}

}  // namespace

std::int32_t DRVSWEEP_CALL RemoveVolumeRegEntries(void) {
    Trace("\nDeleting Volume registry entries\n");
    char vendor[sizeof kPlayerScsiVendor];
    char product[sizeof kPlayerScsiProduct];
    std::memcpy(vendor, kPlayerScsiVendor, sizeof vendor);
    std::memcpy(product, kPlayerScsiProduct, sizeof product);
    TrimTrailingSpaces(vendor);
    TrimTrailingSpaces(product);
    char prefix[128];
    // The vendor and product are used with their trailing blanks trimmed. For example, "KR-4471
    // Nova    " becomes "KR-4471 Nova", which gives "Disk&Ven_ORV&Prod_KR-4471 Nova&Rev".
    FormatInto(prefix, sizeof prefix, "Disk&Ven_%s&Prod_%s&Rev", vendor, product);
    Trace(prefix);
    Trace("\n");

    RegistryKey usbStorage;
    if (!usbStorage.Open(platform::kHkeyLocalMachine, "SYSTEM\\CurrentControlSet\\Enum\\USBSTOR")) {
        return 0;
    }
    platform::ISweepRegistry& registry = platform::Sweep().Registry();
    char name[128];
    // Subkeys are enumerated by index until a status other than success or more-data. Nothing is
    // deleted directly under USBSTOR, so the indices stay in step.
    for (std::uint32_t i = 0;; ++i) {
        const std::int32_t status = registry.EnumKey(usbStorage.Get(), i, name, sizeof name);
        if (status == platform::kErrorMoreData) continue;  // a name too long for any of ours
        if (status != 0) break;
        Trace(name);
        Trace("\n");
        // Only device keys whose names begin with the prefix, case ignored, are the player's, so
        // any revision after "Rev" matches.
        if (!BeginsWithNoCase(name, prefix)) continue;
        RegistryKey device;
        if (!device.Open(usbStorage.Get(), name, platform::kKeyRead)) continue;
        char instance[128];
        for (std::uint32_t j = 0;; ++j) {
            const std::int32_t found = registry.EnumKey(device.Get(), j, instance, sizeof instance);
            if (found == platform::kErrorMoreData) continue;
            if (found != 0) break;
            // Each instance is handled on its own, and a failure in one does not stop the next.
            RemoveInstanceEntries(device, instance);
        }
    }
    usbStorage.Close();
    Trace("Key closed.  Returning\n");
    // Returns 0 both after a finished sweep and when USBSTOR cannot be opened.
    return 0;
}
