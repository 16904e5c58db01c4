#pragma once
// The real system as the clean-up library sees it (ANSI calls). drvsweep.dll installs it:
//   platform::InstallSweep(&platform::win32::SweepInstance());
#include "platform/sweep.h"

namespace platform {
namespace win32 {

ISweep& SweepInstance();

}  // namespace win32
}  // namespace platform
