#pragma once
// The seam names the predefined keys by their 32-bit numbers; Windows' own values are
// sign-extended on 64-bit systems.
#include "platform/registry_read.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace win32 {

inline HKEY ToWinKey(RegKey key) {
    switch (key) {
    case kHkeyClassesRoot: return HKEY_CLASSES_ROOT;
    case kHkeyCurrentUser: return HKEY_CURRENT_USER;
    case kHkeyLocalMachine: return HKEY_LOCAL_MACHINE;
    case kHkeyUsers: return HKEY_USERS;
    default: return reinterpret_cast<HKEY>(key);
    }
}

}  // namespace win32
}  // namespace platform
