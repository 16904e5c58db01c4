#pragma once
// The window search of the real system.
#include "platform/window_search.h"

namespace platform {
namespace win32 {

class WindowSearch final : public IWindowSearch {
public:
    Handle FindTopLevelWindow(const std::wstring& title) override;
    Handle GetLastActivePopup(Handle window) override;
};

}  // namespace win32
}  // namespace platform
