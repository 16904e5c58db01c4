// The registry trees of device enumeration: EnumAndDestroyKeys and EnumAndDestroySCSIKeys.
#include "drvsweep/device_removal.h"
#include "drvsweep/os_version.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"
#include "drvsweep/trace.h"

namespace drvsweep {

namespace {

// Whether one of the key's instance subkeys carries classGuid as its ClassGUID.
bool HasInstanceOfClass(RegistryKey& key, const char* classGuid) {
    // The walk does not stop at the first match; every instance subkey is visited and its name
    // traced.
    bool found = false;
    char name[256];
    for (std::uint32_t i = 0;; ++i) {
        const std::int32_t status = platform::Sweep().Registry().EnumKey(key.Get(), i, name, sizeof name);
        // A name too long for the buffer makes that subkey be skipped.
        if (status == platform::kErrorMoreData) continue;
        if (status != 0) break;
        Trace(name);
        Trace("\n");
        RegistryKey instance;
        // Instances are opened read-only, and one that cannot be opened is skipped.
        if (!instance.Open(key.Get(), name, platform::kKeyRead)) continue;
        char guid[80];
        if (instance.ReadString("ClassGUID", guid, sizeof guid) && EqualsNoCase(guid, classGuid)) {
            found = true;
        }
    }
    return found;
}

}  // namespace

bool EnumAndDestroyKeys(platform::RegKey root, const char* parent, const char* key,
                        const char* classGuid) {
    Trace("EnumAndDestroyKeys\n");
    char path[260];
    if (!FormatInto(path, sizeof path, "%s\\%s", parent, key)) return false;
    RegistryKey target;
    if (!target.Open(root, path)) return false;
    Trace("Found: ");
    Trace(path);
    Trace("\n");
    // Only the outermost call filters by class, since the recursive calls pass null.
    if (classGuid != nullptr && !HasInstanceOfClass(target, classGuid)) return false;

    platform::ISweepRegistry& registry = platform::Sweep().Registry();
    char name[256];
    // The loop always enumerates index 0, because each deletion moves the next subkey into index
    // 0.
    while (registry.EnumKey(target.Get(), 0, name, sizeof name) == 0) {
        std::uint32_t subKeys = 0;
        RegistryKey subKey;
        if (subKey.Open(target.Get(), name)) {
            Trace("Deleting ");
            Trace(name);
            Trace("\n");
            // The subkey count decides whether to recurse, and the subkey is closed before it is
            // deleted.
            registry.QuerySubKeyCount(subKey.Get(), &subKeys);
            subKey.Close();
        }
        // The recursion deletes the subkey itself; deleting it again would fail and end the loop
        // with the rest of the tree left.
        if (subKeys > 0) {
            // target is closed during the recursion and reopened afterwards; if it cannot be
            // reopened, the whole call fails.
            target.Close();
            const bool gone = EnumAndDestroyKeys(root, path, name, nullptr);
            if (!target.Open(root, path)) return false;
            // After the recursion deleted the subkey, index 0 already holds the next one.
            if (gone) continue;
        }
        // Leaf subkeys, and subkeys whose recursion failed, are deleted here. A failed delete ends
        // the loop and leaves the remaining subkeys in place.
        const std::int32_t status = target.DeleteSubKey(name);
        Trace("status: ");
        TraceFormat("%x", static_cast<unsigned>(status));
        Trace("\n");
        if (status != 0) break;
    }
    target.Close();

    RegistryKey parentKey;
    if (!parentKey.Open(root, parent)) return false;
    Trace("Deleting: ");
    Trace(path);
    Trace("\n");
    // The key is deleted through its parent once it has been emptied, and only a status of 0
    // counts as success.
    const std::int32_t status = parentKey.DeleteSubKey(key);
    if (status != 0) TraceFormat("\nError deleting key: %x\n", static_cast<unsigned>(status));
    return status == 0;
}

// After a key is destroyed, the key that moves into its enumeration index is examined too.
void EnumAndDestroySCSIKeys(const char* prefix) {
    Trace("EnumAndDestroySCSIKeys: ");
    Trace(prefix);
    Trace("\n");
    // Classic version 4 uses the relative path Enum\SCSI; other systems use the path under
    // CurrentControlSet.
    const char* root = IsClassicVersion4() ? "Enum\\SCSI" : "SYSTEM\\CurrentControlSet\\Enum\\SCSI";
    RegistryKey scsi;
    if (!scsi.Open(platform::kHkeyLocalMachine, root)) return;
    char name[128];
    for (std::uint32_t i = 0;;) {
        const std::int32_t status = platform::Sweep().Registry().EnumKey(scsi.Get(), i, name, sizeof name);
        // A name too long for the buffer is passed over by moving to the next index.
        if (status == platform::kErrorMoreData) {
            ++i;
            continue;
        }
        if (status != 0) break;
        Trace(name);
        Trace("\n");
        if (BeginsWithNoCase(name, prefix)) {
            Trace("\nEnumAndDestory SCSI key: ");
            Trace(name);
            Trace("\n");
            // After a key is destroyed, index i is not advanced, because the following key has
            // moved into it.
            if (EnumAndDestroyKeys(platform::kHkeyLocalMachine, root, name, nullptr)) continue;
        }
        ++i;
    }
}

}  // namespace drvsweep
