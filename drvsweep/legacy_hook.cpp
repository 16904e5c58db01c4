// RemoveLegacyPlayerHook: the legacy player's shell extension.
#include "drvsweep/exports.h"
#include "drvsweep/registry_key.h"

using namespace drvsweep;

namespace {

// The hook's class id, the name of the approval value and of the class keys removed below.
constexpr char kHookClsid[] = "{B7E05D12-93A4-4C68-A1F2-7D3E68C90B45}";

// Deletes `container`\kHookClsid\InProcServer32 and then `container`\kHookClsid.
void RemoveClassKeys(platform::RegKey root, const char* classKey, const char* container) {
    RegistryKey hook;
    if (!hook.Open(root, classKey)) return;
    // InProcServer32 goes first, so the class key has no subkey left when its container deletes
    // it.
    hook.DeleteSubKey("InProcServer32");
    hook.Close();
    RegistryKey parent;
    if (parent.Open(root, container)) parent.DeleteSubKey(kHookClsid);
}

}  // namespace

std::int32_t DRVSWEEP_CALL RemoveLegacyPlayerHook(void) {
    RegistryKey approved;
    if (approved.Open(platform::kHkeyLocalMachine,
                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved")) {
        platform::Sweep().Registry().DeleteValue(approved.Get(), kHookClsid);
        approved.Close();
    }
    // The same class is removed through the classes root and through the local machine's
    // SOFTWARE\Classes.
    RemoveClassKeys(platform::kHkeyClassesRoot, "CLSID\\{B7E05D12-93A4-4C68-A1F2-7D3E68C90B45}",
                    "CLSID");
    RemoveClassKeys(platform::kHkeyLocalMachine,
                    "SOFTWARE\\Classes\\{B7E05D12-93A4-4C68-A1F2-7D3E68C90B45}", "SOFTWARE\\Classes");
    RegistryKey menu;
    if (menu.Open(platform::kHkeyClassesRoot, "Drive\\shellex\\ContextMenuHandlers\\Menu")) {
        // The handler's Default value is emptied, not deleted: an empty string of one byte, its
        // terminator.
        platform::Sweep().Registry().SetValue(menu.Get(), "Default", platform::kRegSz, "", 1);
    }
    return 1;
}
