/*
 * Gathers the six Win32 clean-up wrappers into one ISweep object. SweepInstance builds it on first
 * call as a function-local static and returns it by reference. Each accessor returns the same
 * member on every call.
 */
#include "platform/win32/sweep_platform.h"

#include "platform/win32/sweep_classes.h"

namespace platform {
namespace win32 {

namespace {

class Win32Sweep final : public ISweep {
public:
    ISweepRegistry& Registry() override { return m_registry; }
    ISweepDevices& Devices() override { return m_devices; }
    ISweepInf& Inf() override { return m_inf; }
    ISweepServices& Services() override { return m_services; }
    ISweepFiles& Files() override { return m_files; }
    ISweepHost& Host() override { return m_host; }

private:
    SweepRegistry m_registry;
    SweepDevices m_devices;
    SweepInf m_inf;
    SweepServices m_services;
    SweepFiles m_files;
    SweepHost m_host;
};

}  // namespace

ISweep& SweepInstance() {
    static Win32Sweep instance;
    return instance;
}

}  // namespace win32
}  // namespace platform
