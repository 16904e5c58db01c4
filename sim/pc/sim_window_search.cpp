/*
 * Finds windows of the simulated screen by scanning SimUi's window list from its last entry back,
 * so the latest match wins and ended windows are skipped. Ownership is found by climbing parent
 * links from the candidate's parent until Find yields null.
 */
#include "sim/pc/sim_window_search.h"

#include <vector>

namespace sim {

platform::Handle SimWindowSearch::FindTopLevelWindow(const std::wstring& title) {
    const std::vector<const SimWindow*> windows = m_ui.Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (!(*it)->ended && (*it)->title == title) return (*it)->handle;
    return platform::kNullHandle;
}

bool SimWindowSearch::IsOwnedBy(const SimWindow& candidate, platform::Handle owner) const {
    for (const SimWindow* w = m_ui.Find(candidate.parent); w != nullptr; w = m_ui.Find(w->parent))
        if (w->handle == owner) return true;
    return false;
}

platform::Handle SimWindowSearch::GetLastActivePopup(platform::Handle window) {
    const std::vector<const SimWindow*> windows = m_ui.Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (!(*it)->ended && (*it)->visible && IsOwnedBy(**it, window)) return (*it)->handle;
    // With no live, visible owned window, the answer is the window it was given.
    return window;
}

}  // namespace sim
