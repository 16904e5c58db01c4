// RemovePlayerRemnants: the Start-menu order entries and application paths of this product.
#include "drvsweep/exports.h"
#include "drvsweep/paths.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"
#include "drvsweep/trace.h"

using namespace drvsweep;

std::int32_t DRVSWEEP_CALL RemovePlayerRemnants(const char* name) {
    // An empty name would make the deletion take the menu order key itself.
    if (IsKeyName(name)) {
        // The three Start-menu order trees are tried in turn under the current user. A tree that
        // cannot be opened is skipped, and an entry that is not there only fails its deletion,
        // which is not looked at.
        for (const char* menuOrder :
             {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Start Menu\\&Programs",
              "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Start Menu2\\Programs",
              "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Start Menu\\Programs"}) {
            RegistryKey key;
            if (key.Open(platform::kHkeyCurrentUser, menuOrder)) key.DeleteSubKey(name);
        }
    }
    RegistryKey appPaths;
    if (appPaths.Open(platform::kHkeyLocalMachine, kAppPathsKey)) {
        // Each deletion status is ignored, so a program that was never registered costs nothing.
        for (const char* program : {"Bvmp3Format.exe", "Bvmp3Update.exe", "BvUsbMscFormat.exe",
                                    "BvUsbMscUpdate.exe", "BvUpdaterApp.exe"}) {
            appPaths.DeleteSubKey(program);
        }
        appPaths.Close();
    }
    FlushLocalMachine();
    Trace("Completed remnant search\n");
    // Returns 1 whatever was found or deleted.
    return 1;
}
