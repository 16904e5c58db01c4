#pragma once
// The whole run of the updater program on a platform: what BvUpdaterApp.exe's entry point and
// its builds on other platforms (BvUpdaterApp-sim.exe) share.
#include <string>

#include "platform/platform.h"

// Installs platform for the run, runs CBvUpdaterApp with arguments (the command line after
// the program's name) and returns the process's exit status: 0, or the code of the failure
// reported last without its sign.
int RunUpdaterProgram(platform::IPlatform& platform, const std::wstring& arguments);
