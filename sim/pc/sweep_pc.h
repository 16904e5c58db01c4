#pragma once
// The simulated PC as the clean-up library sees it: the ANSI registry over the PC's registry,
// the Setup API's devices and INF files, the service manager, the files of drive C: and the
// system's answers with the captured debug output. A new PC's C: holds the Windows folder
// with its system, driver and INF folders, "Program Files" and the all-users Start menu.
#include "platform/sweep.h"
#include "sim/pc/file_sandbox.h"
#include "sim/pc/inf_store.h"
#include "sim/pc/os_preset.h"
#include "sim/pc/registry.h"
#include "sim/pc/service_manager.h"
#include "sim/pc/setup_devices.h"
#include "sim/pc/sweep_host.h"
#include "sim/pc/sweep_registry.h"

namespace sim {

class SweepPc final : public platform::ISweep {
public:
    SweepPc(sim::Registry& registry, OsPreset preset, platform::ISystemInfo& system);

    SweepRegistry& Registry() override { return m_registry; }
    SetupDevices& Devices() override { return m_devices; }
    InfStore& Inf() override { return m_inf; }
    ServiceManager& Services() override { return m_services; }
    FileSandbox& Files() override { return m_files; }
    SweepHost& Host() override { return m_host; }

private:
    SweepRegistry m_registry;
    SweepHost m_host;
    FileSandbox m_files;
    SetupDevices m_devices;
    InfStore m_inf;
    ServiceManager m_services;
};

}  // namespace sim
