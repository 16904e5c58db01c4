#pragma once
// The simulated PC's service control manager. Each service has its key under
// HKLM\SYSTEM\CurrentControlSet\Services, written when it is created and removed when it goes;
// a driver starts when its file exists: the key's ImagePath, or without one the system's default
// path "<Windows folder>\system32\drivers\<name>.sys". A service marked for deletion goes when
// its last handle is closed. The Windows 95 family has no service manager (120).
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/sweep_registry.h"
#include "platform/sweep_services.h"
#include "platform/system_info.h"
#include "sim/pc/file_sandbox.h"
#include "sim/pc/registry.h"
#include "sim/pc/sweep_host.h"

namespace sim {

struct SimService {
    std::string name;
    std::string displayName;
    uint32_t type = platform::kServiceFileSystemDriver;
    uint32_t startType = platform::kServiceBootStart;
    std::string imagePath;      // empty: no ImagePath value
    bool running = false;
    uint32_t openError = 0;     // OpenService fails with it
    uint32_t deleteError = 0;   // DeleteService fails with it
};

class ServiceManager final : public platform::ISweepServices {
public:
    ServiceManager(Registry& registry, FileSandbox& files, SweepHost& host,
                   platform::ISystemInfo& system, bool ntFamily)
        : m_registry(registry), m_files(files), m_host(host), m_system(system), m_nt(ntFamily) {}

    // ---- set-up and inspection
    void AddService(const SimService& service);
    // OpenManager fails with `error` (0: it opens).
    void SetManagerError(uint32_t error) { m_managerError = error; }
    // Null when there is no such service (a service marked for deletion is still there).
    const SimService* Find(const std::string& name) const;
    bool MarkedForDeletion(const std::string& name) const;
    size_t OpenHandleCount() const { return m_managers.size() + m_handles.size(); }

    // ---- platform::ISweepServices
    platform::Handle OpenManager(std::uint32_t access) override;
    platform::Handle CreateService(platform::Handle manager,
                                   const platform::ServiceDefinition& definition) override;
    platform::Handle OpenService(platform::Handle manager, const char* name,
                                 std::uint32_t access) override;
    bool StartService(platform::Handle service) override;
    bool StopService(platform::Handle service) override;
    bool DeleteService(platform::Handle service) override;
    bool GetDisplayName(platform::Handle manager, const char* name, char* buffer,
                        std::uint32_t* size) override;
    bool CloseServiceHandle(platform::Handle handle) override;

private:
    struct Entry {
        SimService service;
        bool markedForDeletion = false;
        int handles = 0;
    };
    bool Fail(uint32_t error);
    platform::Handle FailHandle(uint32_t error);
    Entry* Lookup(const std::string& name);
    Entry* ServiceOf(platform::Handle service);
    platform::Handle NewServiceHandle(Entry& entry);
    void WriteKey(const SimService& service);
    std::string DriverFile(const SimService& service);

    Registry& m_registry;
    FileSandbox& m_files;
    SweepHost& m_host;
    platform::ISystemInfo& m_system;
    bool m_nt;
    uint32_t m_managerError = 0;
    std::map<std::string, Entry> m_services;            // by lower-case name
    std::set<platform::Handle> m_managers;
    std::map<platform::Handle, std::string> m_handles;  // service handle -> lower-case name
    platform::Handle m_nextHandle = 0x8000;
};

}  // namespace sim
