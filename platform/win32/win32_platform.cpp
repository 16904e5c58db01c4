/*
 * Bundles one object per platform interface into Win32Platform and exposes it through Instance,
 * which builds it on first call as a function-local static that lives until the process exits.
 * Each accessor returns the same member every time, so state held by a member, such as Ui's paint
 * and cursor records, is shared by all callers.
 */
#include "platform/win32/win32_platform.h"

#include "platform/win32/resources.h"
#include "platform/win32/security.h"
#include "platform/win32/services.h"
#include "platform/win32/ui.h"
#include "platform/win32/window_search.h"

namespace platform {
namespace win32 {

namespace {

class Win32Platform final : public IPlatform {
public:
    IClock& Clock() override { return m_clock; }
    ISystemInfo& System() override { return m_system; }
    IKernel& Kernel() override { return m_kernel; }
    IDeviceIo& DeviceIo() override { return m_deviceIo; }
    IModules& Modules() override { return m_modules; }
    IRegistryRead& RegistryRead() override { return m_registry; }
    IResources& Resources() override { return m_resources; }
    ISecurity& Security() override { return m_security; }
    // The member function Ui hides the class name inside this class, which is why the members
    // below are qualified with win32::.
    IUi& Ui() override { return m_ui; }
    IFiles& Files() override { return m_files; }
    IWindowSearch& WindowSearch() override { return m_windowSearch; }

private:
    win32::Clock m_clock;
    win32::SystemInfo m_system;
    win32::Kernel m_kernel;
    win32::DeviceIo m_deviceIo;
    win32::Modules m_modules;
    win32::RegistryRead m_registry;
    win32::Resources m_resources;
    win32::Security m_security;
    win32::Ui m_ui;
    win32::Files m_files;
    win32::WindowSearch m_windowSearch;
};

}  // namespace

IPlatform& Instance() {
    static Win32Platform instance;
    return instance;
}

}  // namespace win32
}  // namespace platform
