/*
 * Wraps the Service Control Manager behind SweepServices, carrying each SC_HANDLE as an opaque
 * Handle through ToWin and FromWin. A caller opens the local manager with OpenManager, then
 * creates or opens a service on it and starts, stops or deletes that service. Every handle,
 * manager or service, is released with CloseServiceHandle.
 */
#include "platform/win32/sweep_classes.h"
#include "platform/win32/sweep_windows_api.h"

namespace platform {
namespace win32 {

namespace {

SC_HANDLE ToWin(Handle handle) { return reinterpret_cast<SC_HANDLE>(handle); }
Handle FromWin(SC_HANDLE handle) { return reinterpret_cast<Handle>(handle); }

}  // namespace

Handle SweepServices::OpenManager(std::uint32_t access) {
    return FromWin(::OpenSCManagerA(nullptr, nullptr, access));
}

Handle SweepServices::CreateService(Handle manager, const ServiceDefinition& definition) {
    // The tag, dependency, account and password arguments are null, so no tag is requested and the
    // service has no dependencies and runs as LocalSystem.
    return FromWin(::CreateServiceA(ToWin(manager), definition.name, definition.displayName,
                                    definition.access, definition.type, definition.startType,
                                    definition.errorControl, definition.binaryPath,
                                    definition.loadOrderGroup, nullptr, nullptr, nullptr, nullptr));
}

Handle SweepServices::OpenService(Handle manager, const char* name, std::uint32_t access) {
    return FromWin(::OpenServiceA(ToWin(manager), name, access));
}

bool SweepServices::StartService(Handle service) {
    return ::StartServiceA(ToWin(service), 0, nullptr) != FALSE;
}

bool SweepServices::StopService(Handle service) {
    SERVICE_STATUS status;
    return ::ControlService(ToWin(service), SERVICE_CONTROL_STOP, &status) != FALSE;
}

bool SweepServices::DeleteService(Handle service) { return ::DeleteService(ToWin(service)) != FALSE; }

bool SweepServices::GetDisplayName(Handle manager, const char* name, char* buffer,
                                   std::uint32_t* size) {
    // size carries the buffer's capacity in and, on return, the length that the call reported.
    DWORD length = *size;
    const BOOL ok = ::GetServiceDisplayNameA(ToWin(manager), name, buffer, &length);
    *size = length;
    return ok != FALSE;
}

bool SweepServices::CloseServiceHandle(Handle handle) {
    return ::CloseServiceHandle(ToWin(handle)) != FALSE;
}

}  // namespace win32
}  // namespace platform
