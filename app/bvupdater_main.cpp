// BvUpdaterApp.exe: the updater on the real system. Its exit status is the application's: 0,
// or the code of the failure it reported last without its sign.
#include "app/updater_app.h"
#include "platform/platform.h"
#include "platform/win32/win32_platform.h"

int main() {
    platform::Install(&platform::win32::Instance());
    CBvUpdaterApp app;
    app.Run(platform::win32::CommandLineArguments());
    return app.GetExitCode();
}
