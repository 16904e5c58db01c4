// CheckServiceName: clears an old service of the recovery-mode driver before a new one is
// installed.
#include "drvsweep/exports.h"
#include "drvsweep/os_version.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"
#include "drvsweep/trace.h"
#include "platform/file_access.h"

using namespace drvsweep;

namespace {

constexpr char kRecoveryClassKey[] =
    "System\\CurrentControlSet\\Services\\Class\\{6A2C41E7-5B90-4F3D-8E71-2C94B0D35A16}";

// On NT the service's existence is tested by asking for its display name, and only an existing
// service is stopped and deleted. Returns 0 when there was nothing to remove or it was deleted,
// and 1 when an existing service is left in place.
std::int32_t CheckNtService(const char* serviceName) {
    platform::ISweepServices& services = platform::Sweep().Services();
    const platform::Handle manager = services.OpenManager(platform::kGenericRead);
    Trace("\nOpening Service Manager");
    if (manager == platform::kNullHandle) {
        Trace("\nFailed to open Service Manager\n");
        return 0;
    }
    Trace("\nChecking for existing service");
    char displayName[128];
    std::uint32_t size = sizeof displayName;
    // The display name's text is not used afterwards: this call serves only as the existence test.
    // size goes in as the buffer's 128 bytes.
    if (!services.GetDisplayName(manager, serviceName, displayName, &size)) {
        Trace("\nService not found\n");
        services.CloseServiceHandle(manager);
        return 0;
    }
    Trace("\nExisting service name found\n");
    const platform::Handle service = services.OpenService(manager, serviceName, platform::kServiceAllAccess);
    if (service == platform::kNullHandle) {
        Trace("\nFailed to open a handle to the service");
        services.CloseServiceHandle(manager);
        return 1;
    }
    Trace("\nOpened service handle OK; stopping service");
    // A failed stop is traced but does not keep the deletion from being tried.
    Trace(services.StopService(service) ? "\nService stopped" : "\nFailed to stop service");
    const bool deleted = services.DeleteService(service);
    Trace(deleted ? "\nService deleted\n" : "\nFailed to delete service\n");
    services.CloseServiceHandle(service);
    services.CloseServiceHandle(manager);
    return deleted ? 0 : 1;
}

// The Windows 95 family keeps the recovery driver as a device class.
std::int32_t CheckRecoveryClass(const char* serviceName) {
    Trace("\nChecking for service\n");
    // Only the recovery driver's own service name is handled here. Any other name returns 0
    // without the registry being touched.
    if (!EqualsNoCase(serviceName, "bvmp3rec")) return 0;
    RegistryKey classKey;
    if (!classKey.Open(platform::kHkeyLocalMachine, kRecoveryClassKey, platform::kKeyRead)) return 0;
    Trace("Service class found\n");
    char className[128];
    // The class name is read before the class key is deleted, because it names the second key to
    // delete.
    const bool hasName = classKey.ReadString("Class", className, sizeof className);
    classKey.Close();
    platform::ISweepRegistry& registry = platform::Sweep().Registry();
    // Neither deletion's failure changes the result: once the class key opened, the result is 1.
    if (registry.DeleteKey(platform::kHkeyLocalMachine, kRecoveryClassKey) == 0) {
        Trace("Service class deleted\n");
    }
    // Without a class name the path would be the whole class tree.
    char path[260];
    if (hasName && IsKeyName(className) &&
        FormatInto(path, sizeof path, "System\\CurrentControlSet\\Services\\Class\\%s", className) &&
        registry.DeleteKey(platform::kHkeyLocalMachine, path) == 0) {
        Trace("Service deleted\n");
    }
    return 1;
}

}  // namespace

std::int32_t DRVSWEEP_CALL CheckServiceName(const char* serviceName) {
    // The platform picks the path: NT goes through the service manager, and any other platform
    // goes through the device-class key in the registry.
    return IsNtPlatform() ? CheckNtService(serviceName) : CheckRecoveryClass(serviceName);
}
