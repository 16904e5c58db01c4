/*
 * Finds windows for WindowSearch: a top-level window by its title, whatever its class, through
 * FindWindowW, and an owner's most recently active popup through GetLastActivePopup.
 */
#include "platform/win32/window_search.h"

#include "platform/win32/windows_api.h"

namespace platform {
namespace win32 {

Handle WindowSearch::FindTopLevelWindow(const std::wstring& title) {
    return reinterpret_cast<Handle>(::FindWindowW(nullptr, title.c_str()));
}

Handle WindowSearch::GetLastActivePopup(Handle window) {
    return reinterpret_cast<Handle>(::GetLastActivePopup(reinterpret_cast<HWND>(window)));
}

}  // namespace win32
}  // namespace platform
