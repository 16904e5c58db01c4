// BvUpdaterApp.exe: the updater on the real system. Its exit status is the application's: 0,
// or the code of the failure it reported last without its sign.
#include "app/program_run.h"
#include "platform/win32/win32_platform.h"

int main() {
    return RunUpdaterProgram(platform::win32::Instance(), platform::win32::CommandLineArguments());
}
