/*
 * Classifies the host Windows from the version the platform host reports. The NT platform id is
 * tested on its own; under major version 4 the minor version is split at 10 and at 90. Each call
 * asks the host again.
 */
#include "drvsweep/os_version.h"

#include "platform/sweep.h"

namespace drvsweep {

bool IsNtPlatform() {
    return platform::Sweep().Host().GetVersion().platformId == platform::kPlatformWin32Nt;
}

bool IsWindowsMe() {
    const platform::OsVersion version = platform::Sweep().Host().GetVersion();
    return version.major == 4 && version.minor >= 90;
}

bool IsClassicVersion4() {
    const platform::OsVersion version = platform::Sweep().Host().GetVersion();
    return version.major == 4 && version.minor <= 10;
}

}  // namespace drvsweep
