#pragma once
// The terminal face of the simulated screen, bvupdater's face: it sits at the screen as its
// user. On a terminal it draws every shown window as a titled block, redrawn in place as texts
// and bars change, with the keys of the window that takes input on a key line; a key is the
// click or the Enter or Esc a person would give. In a pipe, or without a terminal, it prints
// plain lines instead: a window's title and texts once when it shows, each new text once,
// each message box with the answer taken; answers then come from input lines, or Enter and
// then Esc when the input has ended.
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/pc/sim_ui.h"

namespace sim {

class TerminalFace final : public UiUser {
public:
    // Sits at ui until destroyed; reads keys from inputFd and writes to output.
    TerminalFace(SimUi& ui, int inputFd, std::FILE* output);
    ~TerminalFace() override;
    TerminalFace(const TerminalFace&) = delete;
    TerminalFace& operator=(const TerminalFace&) = delete;

    bool IsInteractive() const { return m_interactive; }

    bool Act(SimUi& ui, platform::Handle window) override;
    void Poll(SimUi& ui) override;
    void Changed(SimUi& ui) override;

private:
    struct SavedTerminal;

    void Draw(SimUi& ui);
    void PrintNew(SimUi& ui);
    // Turns one key into input for the window and names it in what; false when the key means
    // nothing there.
    bool Press(SimUi& ui, platform::Handle window, int key, std::wstring* what);
    int ReadKey(bool wait);
    bool ActPlain(SimUi& ui, platform::Handle window);
    void Print(const std::wstring& line);
    size_t Width() const;

    SimUi& m_ui;
    int m_input;
    std::FILE* m_output;
    bool m_interactive;
    std::unique_ptr<SavedTerminal> m_saved;
    std::vector<std::wstring> m_drawn;  // the lines on the terminal now
    unsigned m_frame = 0;
    // Plain mode: what was printed already.
    std::set<platform::Handle> m_announced;
    std::map<std::pair<platform::Handle, int>, std::wstring> m_printed;
    std::map<platform::Handle, std::wstring> m_titles;
    std::map<platform::Handle, int> m_triesAfterEnd;
    bool m_inputEnded = false;
};

}  // namespace sim
