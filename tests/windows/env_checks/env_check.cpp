// env_check.exe: runs the program's environment checks on the real Win32 platform and prints
// what they answer, one "KEY value" line each.
//
//   env_check.exe class              VERSION major.minor, CLASS n, ADMIN 0|1
//   env_check.exe instance [STOP]    INSTANCE status; with STOP and the lock taken, "READY",
//                                    then it holds the lock until the file STOP exists
#include <cstdio>
#include <cstring>
#include <string>

#include "app/config_info.h"
#include "app/os_class.h"
#include "app/single_instance.h"
#include "app/status.h"
#include "app/user_rights.h"
#include "platform/platform.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"  // <windows.h> without the macros that rename the seam

namespace {

int Usage() {
    std::fputs("usage: env_check.exe class | instance [STOP_FILE]\n", stderr);
    return 2;
}

void HoldUntil(const char* stopFile) {
    std::puts("READY");
    std::fflush(stdout);
    while (GetFileAttributesA(stopFile) == INVALID_FILE_ATTRIBUTES) Sleep(50);
}

}  // namespace

int main(int argc, char** argv) {
    platform::Install(&platform::win32::Instance());
    if (argc >= 2 && std::strcmp(argv[1], "class") == 0) {
        const platform::OsVersion version = platform::System().GetVersion();
        std::printf("VERSION %u.%u\n", static_cast<unsigned>(version.major),
                    static_cast<unsigned>(version.minor));
        std::printf("CLASS %d\n", static_cast<int>(GetOsClass()));
        std::printf("ADMIN %d\n", IsUserAdministrator() != 0 ? 1 : 0);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "instance") == 0) {
        CBvConfigInfo config;
        const int32_t status = CheckSingleInstance(config);
        std::printf("INSTANCE %d\n", static_cast<int>(status));
        std::fflush(stdout);
        if (status == ERR_OK && argc >= 3) HoldUntil(argv[2]);
        return 0;
    }
    return Usage();
}
