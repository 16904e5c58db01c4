#pragma once
// The Windows version as the program's code paths see it: which transport reaches the player,
// whether the administrator check runs, how the update and the formatter lock the disk.
#include <cstdint>

enum BvOsClass : int32_t {
    kBvOsWin95 = 0,         // 4.0 to 4.10: Windows 95 and 98 (NT 4.0 too: the platform is not looked at)
    kBvOsWinMe = 1,         // 4.90 and above with major 4
    kBvOsWin2000 = 2,       // 5.0
    kBvOsWinXp = 3,         // 5.1 and above with major 5
    kBvOsUnsupported = 6,   // anything else
};

// The class of the running Windows version (the current platform's version query).
int32_t GetOsClass();
