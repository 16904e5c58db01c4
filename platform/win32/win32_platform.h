#pragma once
// The real Windows platform. The Windows programs install it at start:
//   platform::Install(&platform::win32::Instance());
#include <string>

#include "platform/platform.h"

namespace platform {
namespace win32 {

IPlatform& Instance();

// The process's command line after the program's name, leading blanks skipped (what a
// program's WinMain receives).
std::wstring CommandLineArguments();

}  // namespace win32
}  // namespace platform
