#pragma once
// The window search of the simulated PC: the windows of its screen, as another program on the
// same PC would find them.
#include "platform/window_search.h"
#include "sim/pc/sim_ui.h"

namespace sim {

class SimWindowSearch final : public platform::IWindowSearch {
public:
    explicit SimWindowSearch(SimUi& ui) : m_ui(ui) {}

    // The newest window with the title (the screen has no child windows: every dialog and box
    // is top-level); a modal window that has ended is gone already.
    platform::Handle FindTopLevelWindow(const std::wstring& title) override;
    // The newest live window owned, directly or through others, by window; else window.
    platform::Handle GetLastActivePopup(platform::Handle window) override;

private:
    bool IsOwnedBy(const SimWindow& candidate, platform::Handle owner) const;

    SimUi& m_ui;
};

}  // namespace sim
