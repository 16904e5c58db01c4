#pragma once
// The service control manager. Handles are null on failure, with the thread's last system
// error set; the Windows 95 family has no service manager (120).
#include <cstdint>

#include "platform/types.h"

namespace platform {

constexpr std::uint32_t kScManagerAllAccess = 0xF003F;
constexpr std::uint32_t kServiceAllAccess = 0xF01FF;

constexpr std::uint32_t kServiceFileSystemDriver = 2;
constexpr std::uint32_t kServiceBootStart = 0;
constexpr std::uint32_t kServiceErrorNormal = 1;

// What CreateServiceA is given; no tag, dependencies or account.
struct ServiceDefinition {
    const char* name = nullptr;
    const char* displayName = nullptr;
    std::uint32_t access = 0;
    std::uint32_t type = 0;
    std::uint32_t startType = 0;
    std::uint32_t errorControl = 0;
    const char* binaryPath = nullptr;
    const char* loadOrderGroup = nullptr;
};

class ISweepServices {
public:
    virtual ~ISweepServices() = default;

    virtual Handle OpenManager(std::uint32_t access) = 0;
    // 1073 when a service of that name exists.
    virtual Handle CreateService(Handle manager, const ServiceDefinition& definition) = 0;
    // 1060 when there is no such service.
    virtual Handle OpenService(Handle manager, const char* name, std::uint32_t access) = 0;
    virtual bool StartService(Handle service) = 0;
    // ControlService with the stop control.
    virtual bool StopService(Handle service) = 0;
    // Marks the service for deletion; it goes once its last handle is closed.
    virtual bool DeleteService(Handle service) = 0;
    // As GetServiceDisplayNameA: *size in characters, without the terminator on the way out.
    virtual bool GetDisplayName(Handle manager, const char* name, char* buffer,
                                std::uint32_t* size) = 0;
    virtual bool CloseServiceHandle(Handle handle) = 0;
};

}  // namespace platform
