/*
 * Installs the platform for the duration of one application run and returns the exit code the
 * application derived.
 */
#include "app/program_run.h"

#include "app/updater_app.h"

int RunUpdaterProgram(platform::IPlatform& platform, const std::wstring& arguments) {
    platform::ScopedPlatform installed(platform);
    CBvUpdaterApp app;
    app.Run(arguments);
    return app.GetExitCode();
}
