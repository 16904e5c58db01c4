// RemoveLegacyPlayerDrivers: the legacy SCSI miniport and driver services, and the driver
// classes of every legacy player.
#include "drvsweep/exports.h"
#include "drvsweep/legacy_players.h"
#include "drvsweep/os_version.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"
#include "drvsweep/trace.h"

using namespace drvsweep;

namespace {

// The Windows 95 family's SCSI adapter class, whose instances are four-digit keys such as 0005.
constexpr char kScsiAdapterClass[] = "SYSTEM\\CurrentControlSet\\Services\\Class\\SCSIAdapter";

// The Windows 95 family's SCSI adapter entries whose port driver is the legacy miniport.
void RemoveMiniportAdapters() {
    // Instances 0000 to 0037 are probed, 38 in all; a missing one is skipped rather than ending
    // the search.
    for (int n = 0; n <= 37; ++n) {
        char path[260];
        FormatInto(path, sizeof path, "%s\\%04d", kScsiAdapterClass, n);
        RegistryKey adapter;
        if (!adapter.Open(platform::kHkeyLocalMachine, path, platform::kKeyRead)) continue;
        char portDriver[16];
        const bool read = adapter.ReadString("PortDriver", portDriver, sizeof portDriver);
        // The instance is closed before its parent deletes it.
        adapter.Close();
        if (!read || !EqualsNoCase(portDriver, "BvScsi.MPD")) continue;
        TraceFormat("\t\tSCSI index: %04d   BvScsi InfSection: %s\n", n, portDriver);
        RegistryKey adapters;
        if (adapters.Open(platform::kHkeyLocalMachine, kScsiAdapterClass)) {
            char number[8];
            FormatInto(number, sizeof number, "%04d", n);
            adapters.DeleteSubKey(number);
        }
    }
}

void RemoveDriverServices() {
    RegistryKey services;
    if (!services.Open(platform::kHkeyLocalMachine, "SYSTEM\\CurrentControlSet\\Services")) {
        Trace("Error opening Services key\n");
        return;
    }
    // Each key's subkeys come before the key itself, so each is empty when its turn comes.
    for (const char* key : {"Bvscsi\\Enum", "Bvscsi\\Parameters\\Device",
                            "Bvscsi\\Parameters\\PnpInterface", "Bvscsi\\Parameters",
                            "Bvscsi\\Security", "Bvscsi\\", "Mp3Drv\\Enum", "Mp3Drv\\Security",
                            "Mp3Drv"}) {
        services.DeleteSubKey(key);
    }
}

// One legacy player's driver class. On classic version 4 the class's key is named by its class
// name, read from the GUID key; a record without one has no such key to remove.
void RemoveDriverClass(const char* classRoot, const char* guid, bool classic) {
    char path[260];
    char className[32] = "";
    RegistryKey guidKey;
    if (FormatInto(path, sizeof path, "%s\\%s", classRoot, guid) &&
        guidKey.Open(platform::kHkeyLocalMachine, path, platform::kKeyRead)) {
        TraceFormat("\t\tMp3Drv GUID: %s:\n", guid);
        // The class name stays empty when the GUID key does not open or has no Class value, and
        // then the classic class key is not touched.
        if (guidKey.ReadString("Class", className, sizeof className)) {
            TraceFormat("\t\tMp3Drv Class Name: %s\n", className);
        }
        guidKey.Close();
    }
    const char* classKeyName = classic ? className : guid;
    char classKeyPath[260];
    if (IsKeyName(classKeyName) &&
        FormatInto(classKeyPath, sizeof classKeyPath, "%s\\%s", classRoot, classKeyName)) {
        RegistryKey classKey;
        if (classKey.Open(platform::kHkeyLocalMachine, classKeyPath)) {
            char infPath[32];
            // With an InfPath only that value is traced and no instance is probed; the keys still
            // go with the deletions at the end.
            const bool hasInf = classKey.ReadString("InfPath", infPath, sizeof infPath);
            classKey.Close();
            if (hasInf) {
                TraceFormat("\t\tMp3Drv OEM Name: %s\n", infPath);
            } else {
                // Instances 0000 to 0029 are opened read-only first, so only existing ones are
                // deleted, each through a freshly opened class key.
                for (int i = 0; i <= 29; ++i) {
                    char instance[8];
                    FormatInto(instance, sizeof instance, "%04d", i);
                    FormatInto(path, sizeof path, "%s\\%s", classKeyPath, instance);
                    RegistryKey probe;
                    if (!probe.Open(platform::kHkeyLocalMachine, path, platform::kKeyRead)) continue;
                    probe.Close();
                    if (classKey.Open(platform::kHkeyLocalMachine, classKeyPath)) {
                        classKey.DeleteSubKey(instance);
                        classKey.Close();
                    }
                }
            }
        }
    }
    RegistryKey root;
    if (root.Open(platform::kHkeyLocalMachine, classRoot)) {
        // The GUID key goes in both layouts, and on classic version 4 the class-name key as well.
        root.DeleteSubKey(guid);
        if (classic && IsKeyName(className)) root.DeleteSubKey(className);
    }
}

}  // namespace

std::int32_t DRVSWEEP_CALL RemoveLegacyPlayerDrivers(void) {
    // Classic version 4 uses the Windows 95 family's layout, with miniport adapters and classes
    // under Services\Class; otherwise the NT layout, with the driver services and Control\Class.
    const bool classic = IsClassicVersion4();
    const char* classRoot;
    if (classic) {
        RemoveMiniportAdapters();
        classRoot = "SYSTEM\\CurrentControlSet\\Services\\Class";
    } else {
        RemoveDriverServices();
        classRoot = "SYSTEM\\CurrentControlSet\\Control\\Class";
    }
    // Every record's class is removed, whether or not that player was found installed.
    for (const LegacyPlayerRecord& record : kLegacyPlayers) {
        RemoveDriverClass(classRoot, record.classGuid, classic);
    }
    FlushLocalMachine();
    return 1;
}
