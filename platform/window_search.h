#pragma once
// Finding another program's top-level window by its title, and the pop-up it last had active,
// so that a second start of the program can bring the first one to the front.
#include <string>

#include "platform/types.h"

namespace platform {

class IWindowSearch {
public:
    virtual ~IWindowSearch() = default;

    // A top-level window with exactly this title, of any class; kNullHandle when there is none.
    virtual Handle FindTopLevelWindow(const std::wstring& title) = 0;
    // The pop-up the window owns that was active last, or the window itself.
    virtual Handle GetLastActivePopup(Handle window) = 0;
};

}  // namespace platform
