/*
 * Maps the platform's major and minor version to a BvOsClass: major 4 splits at minor 10 and 90,
 * major 5 at minor 0, and anything else is unsupported.
 */
#include "app/os_class.h"

#include "platform/platform.h"

int32_t GetOsClass() {
    const platform::OsVersion version = platform::System().GetVersion();
    if (version.major == 4) {
        if (version.minor >= 90) return kBvOsWinMe;
        if (version.minor <= 10) return kBvOsWin95;
        return kBvOsUnsupported;
    }
    if (version.major == 5) return version.minor == 0 ? kBvOsWin2000 : kBvOsWinXp;
    return kBvOsUnsupported;
}
