#pragma once
// Which Windows the library runs on, from the ANSI version query.
namespace drvsweep {

bool IsNtPlatform();
// Windows Me: 4.90 and later minor versions of 4.
bool IsWindowsMe();
// Windows 95, 98 and also NT 4.0: major version 4, minor version 10 or less.
bool IsClassicVersion4();

}  // namespace drvsweep
