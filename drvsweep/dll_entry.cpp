// The DLL's entry point, and the system the exports see.
#include <cstdint>

#include "platform/win32/sweep_platform.h"

namespace {

// Installed as the DLL is loaded, before the installer can call an export.
const bool g_systemInstalled = (platform::InstallSweep(&platform::win32::SweepInstance()), true);

}  // namespace

// Does nothing and reports success.
extern "C" int __stdcall DllMain(void* /*instance*/, std::uint32_t /*reason*/, void* /*reserved*/) {
    return 1;
}
