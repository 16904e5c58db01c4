// InstallFilter and RemoveFilter: the file-system filter driver's boot-start service.
#include "drvsweep/exports.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"
#include "drvsweep/trace.h"

using namespace drvsweep;

namespace {

void TraceBanner() {
    Trace("\nRuvezudu.zor Simple Installation Aid\n");
    Trace("Installs and removes the Ruvezudu.zor file system filter service\n");
    Trace("------------------------------------------------------------------\n");
}

// The calling thread's last system error; each use follows directly on the call whose failure it
// reports, before another call can replace it.
std::uint32_t LastError() { return platform::Sweep().Host().GetLastError(); }

// The manager with all access; null, with the error traced and in *error, when it does not open.
platform::Handle OpenManager(std::uint32_t* error) {
    const platform::Handle manager = platform::Sweep().Services().OpenManager(platform::kScManagerAllAccess);
    *error = manager == platform::kNullHandle ? LastError() : 0;
    // Only a null handle sets the error, so a non-zero value here means the manager did not open,
    // and the caller returns it unchanged.
    if (*error != 0) {
        Trace("The Service Control Manager could not be opened.\n");
        TraceSystemMessage(*error);
    }
    return manager;
}

// A step after the service's creation failed: the service goes again (once its handle is
// closed, which lets the next installation create it afresh).
void Withdraw(platform::Handle manager, platform::Handle service) {
    platform::ISweepServices& services = platform::Sweep().Services();
    services.DeleteService(service);
    services.CloseServiceHandle(service);
    // The manager's handle is closed here too, so each failure path that withdraws returns without
    // closing anything itself.
    services.CloseServiceHandle(manager);
}

}  // namespace

std::uint32_t DRVSWEEP_CALL InstallFilter(const char* serviceName, const char* driverPath) {
    TraceBanner();
    platform::ISweepServices& services = platform::Sweep().Services();
    std::uint32_t error = 0;
    const platform::Handle manager = OpenManager(&error);
    if (manager == platform::kNullHandle) return error;

    platform::ServiceDefinition definition;
    definition.name = serviceName;
    definition.displayName = serviceName;
    definition.access = platform::kServiceAllAccess;
    // A file-system driver loaded at boot in the "filter" load-order group; normal error control
    // lets the boot go on, with the failure logged, when the driver does not load.
    definition.type = platform::kServiceFileSystemDriver;
    definition.startType = platform::kServiceBootStart;
    definition.errorControl = platform::kServiceErrorNormal;
    definition.binaryPath = driverPath;
    definition.loadOrderGroup = "filter";
    platform::Handle service = services.CreateService(manager, definition);
    // A service left by an earlier installation is opened rather than reported, and its existing
    // configuration is kept; any other creation failure leaves the handle null.
    if (service == platform::kNullHandle && LastError() == platform::kErrorServiceExists) {
        service = services.OpenService(manager, serviceName, platform::kServiceAllAccess);
    }
    if (service == platform::kNullHandle) {
        // The error is that of CreateService or, for an existing service, of OpenService.
        error = LastError();
        Trace("Bvfilter could not be installed.\n");
        TraceSystemMessage(error);
        services.CloseServiceHandle(manager);
        return error;
    }

    char path[260];
    RegistryKey key;
    // A service name too long for the 260-byte path is handled like a key that does not open: the
    // new service is withdrawn.
    if (!FormatInto(path, sizeof path, "SYSTEM\\CurrentControlSet\\Services\\%s", serviceName) ||
        !key.Open(platform::kHkeyLocalMachine, path)) {
        Withdraw(manager, service);
        Trace("Key could not be opened for driver.\n");
        return 0;
    }
    // Without ImagePath the system loads the driver from its default path for the name.
    if (platform::Sweep().Registry().DeleteValue(key.Get(), "ImagePath") != 0) {
        key.Close();
        Withdraw(manager, service);
        Trace("Could not delete ImagePath key\n");
        return 0;
    }
    key.Close();
    // A driver that does not start takes the service away with it, as the earlier failures do.
    if (!services.StartService(service)) {
        Withdraw(manager, service);
        return 0;
    }
    services.CloseServiceHandle(service);
    services.CloseServiceHandle(manager);
    Trace("Driver successfully installed.\n\n");
    Trace("For the driver to take effect, the system must now be restarted.\n");
    Trace("Please restart the system after closing all applications and saving all data\n");
    return 0;
}

// A deletion the manager refuses is reported with its error, not as success.
std::uint32_t DRVSWEEP_CALL RemoveFilter(const char* serviceName, const char* /*driverPath*/) {
    TraceBanner();
    platform::ISweepServices& services = platform::Sweep().Services();
    std::uint32_t error = 0;
    const platform::Handle manager = OpenManager(&error);
    if (manager == platform::kNullHandle) return error;
    const platform::Handle service = services.OpenService(manager, serviceName, platform::kServiceAllAccess);
    if (service == platform::kNullHandle) {
        // A service that does not open, for instance one that does not exist, gives its error as
        // the result.
        error = LastError();
    } else {
        if (!services.DeleteService(service)) error = LastError();
        // The handle is closed whether or not the deletion succeeded; a deleted service goes once
        // its last handle is closed.
        services.CloseServiceHandle(service);
    }
    if (error != 0) TraceSystemMessage(error);
    services.CloseServiceHandle(manager);
    return error;
}
