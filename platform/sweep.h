#pragma once
// The operating system as the clean-up library sees it. It has a current instance of its own,
// apart from IPlatform: the library links only the system calls it makes, and the updater
// none of them. The library's DLL installs the Win32 one; the simulated PC installs its own.
#include "platform/errors.h"
#include "platform/sweep_devices.h"
#include "platform/sweep_files.h"
#include "platform/sweep_host.h"
#include "platform/sweep_inf.h"
#include "platform/sweep_registry.h"
#include "platform/sweep_services.h"

namespace platform {

class ISweep {
public:
    virtual ~ISweep() = default;

    virtual ISweepRegistry& Registry() = 0;
    virtual ISweepDevices& Devices() = 0;
    virtual ISweepInf& Inf() = 0;
    virtual ISweepServices& Services() = 0;
    virtual ISweepFiles& Files() = 0;
    virtual ISweepHost& Host() = 0;
};

// The current one; calling it before one is installed ends the process with a message.
ISweep& Sweep();
// Installs `sweep` (may be null) and returns the one it replaces.
ISweep* InstallSweep(ISweep* sweep);

class ScopedSweep {
public:
    explicit ScopedSweep(ISweep& sweep) : m_previous(InstallSweep(&sweep)) {}
    ~ScopedSweep() { InstallSweep(m_previous); }
    ScopedSweep(const ScopedSweep&) = delete;
    ScopedSweep& operator=(const ScopedSweep&) = delete;

private:
    ISweep* m_previous;
};

}  // namespace platform
