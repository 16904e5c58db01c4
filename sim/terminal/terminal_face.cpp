/*
 * Presents the simulated screen as the user sitting at it, in one of two modes chosen once at
 * construction. When both input and output are terminals, it draws every shown window as a block
 * and redraws it in place. Single keys read in raw mode become clicks or Esc through Press.
 * Otherwise it prints each window's title and texts once as they appear and change. Answers then
 * come one input line at a time through ActPlain. Changed, Act and Poll are the entry points the
 * SimUi calls, and every path to a control ends in Press.
 */
#include "sim/terminal/terminal_face.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>

#include "sim/terminal/screen_text.h"

namespace sim {

namespace {

constexpr int kEnter = '\r';
constexpr int kEscape = 0x1B;
constexpr int kNoKey = -1;
constexpr int kEndOfInput = -2;

// Only the template 139 boxes also get their folded details printed in ActPlain.
bool IsMessageBox(const SimWindow& window) { return window.templateId == 0 || window.templateId == 139; }

bool IsShownWindow(const SimWindow& window) { return window.visible && !window.ended; }

}  // namespace

struct TerminalFace::SavedTerminal {
    termios settings;
};

TerminalFace::TerminalFace(SimUi& ui, int inputFd, std::FILE* output)
    : m_ui(ui), m_input(inputFd), m_output(output), m_interactive(isatty(inputFd) && isatty(fileno(output))) {
    if (m_interactive) {
        // Keys one at a time and without echo; the terminal gets its settings back at the end.
        m_saved = std::make_unique<SavedTerminal>();
        tcgetattr(m_input, &m_saved->settings);
        termios raw = m_saved->settings;
        // ISIG and ICRNL stay set, so Ctrl+C still interrupts and Enter arrives as '\n', which
        // ReadKey maps to kEnter.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(m_input, TCSANOW, &raw);
    }
    m_ui.SetUser(this);
}

TerminalFace::~TerminalFace() {
    // Another user may have taken the screen since; only this face's own registration is cleared.
    if (m_ui.User() == this) m_ui.SetUser(nullptr);
    if (m_saved) tcsetattr(m_input, TCSANOW, &m_saved->settings);
    std::fflush(m_output);
}

size_t TerminalFace::Width() const {
    winsize size{};
    // One column is left free, so an 80-column terminal gets 79, the same as the fallback; widths
    // under 20 are not trusted.
    if (m_interactive && ioctl(fileno(m_output), TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col - 1;
    return 79;
}

void TerminalFace::Print(const std::wstring& line) { std::fprintf(m_output, "%s\n", ToUtf8(line).c_str()); }

void TerminalFace::Changed(SimUi& ui) {
    if (m_interactive) Draw(ui);
    else PrintNew(ui);
}

// Every shown window as a block, the keys under the one that takes input; the frame is
// drawn again over the last one only when its text changed.
void TerminalFace::Draw(SimUi& ui) {
    ++m_frame;
    const SimWindow* active = ui.ActiveWindow();
    std::vector<std::wstring> lines;
    for (const SimWindow* window : ui.Windows()) {
        if (!IsShownWindow(*window) || window->minimized) continue;
        if (!lines.empty()) lines.push_back(L"");
        for (std::wstring& line : WindowText(ui, *window, Width(), window == active, m_frame))
            lines.push_back(std::move(line));
    }
    // The frame counter advances even when nothing is redrawn; identical frames are skipped to
    // avoid flicker.
    if (lines == m_drawn) return;
    std::string out;
    // The cursor returns to the first line of the previous frame; for example, after 12 drawn
    // lines it sends "\r\x1b[12A". Then "\x1b[J" clears everything below before the new lines.
    if (!m_drawn.empty()) out += "\r\x1b[" + std::to_string(m_drawn.size()) + "A";
    out += "\x1b[J";
    for (const std::wstring& line : lines) out += ToUtf8(line) + "\n";
    std::fputs(out.c_str(), m_output);
    std::fflush(m_output);
    m_drawn = std::move(lines);
}

// Plain lines: a window's title and texts when it first shows, then each text that changes.
void TerminalFace::PrintNew(SimUi& ui) {
    for (const SimWindow* window : ui.Windows()) {
        if (!IsShownWindow(*window)) continue;
        // The title is printed on first sight even when it is empty, because the empty entry
        // operator[] creates would otherwise compare equal.
        const bool first = m_announced.insert(window->handle).second;
        if (first || m_titles[window->handle] != window->title) {
            m_titles[window->handle] = window->title;
            Print(L"== " + window->title + L" ==");
        }
        for (const SimControl& control : window->controls) {
            if (!control.visible) continue;
            if (control.kind != ControlKind::kText && control.kind != ControlKind::kEdit) continue;
            std::wstring& printed = m_printed[{window->handle, control.id}];
            // Emptied texts are not recorded, so a text that is cleared and then set back to the
            // same value is not printed again.
            if (control.text.empty() || control.text == printed) continue;
            printed = control.text;
            std::wstring text;
            for (wchar_t c : WithoutMnemonic(control.text)) if (c != L'\r') text.push_back(c);
            size_t start = 0;
            // "a\n\nb" prints "  a" and "  b"; a trailing '\n' leaves start at size(), yields one
            // empty line, and stops.
            while (start <= text.size()) {
                const size_t end = text.find(L'\n', start);
                const std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
                if (!line.empty()) Print(L"  " + line);
                if (end == std::wstring::npos) break;
                start = end + 1;
            }
        }
    }
    std::fflush(m_output);
}

int TerminalFace::ReadKey(bool wait) {
    pollfd ready{m_input, POLLIN, 0};
    // With wait false, the poll has a zero timeout, so Poll never blocks.
    if (!wait && poll(&ready, 1, 0) <= 0) return kNoKey;
    unsigned char c = 0;
    if (read(m_input, &c, 1) != 1) return kEndOfInput;
    if (c == '\n') return kEnter;
    if (c != kEscape) return c;
    // An escape sequence (an arrow key) is not Esc: swallow what follows at once.
    bool sequence = false;
    // Bytes arriving within 30 ms of Esc are treated as one sequence and dropped whole.
    while (poll(&ready, 1, 30) > 0) {
        if (read(m_input, &c, 1) != 1) break;
        sequence = true;
    }
    return sequence ? kNoKey : kEscape;
}

bool TerminalFace::Press(SimUi& ui, platform::Handle window, int key, std::wstring* what) {
    const SimWindow* shown = ui.Find(window);
    if (shown == nullptr) return false;
    const std::vector<KeyBinding> keys = KeysOf(ui, *shown);
    if (key == kEscape) {
        *what = L"Esc";
        return ui.PressKey(window, Key::kEscape);
    }
    // Negative keys and bytes above 0x7F become 0, which matches no binding, since binding keys
    // are letters or digits.
    const char lower = key >= 0 && key <= 0x7F ? static_cast<char>(std::tolower(key)) : 0;
    for (const KeyBinding& binding : keys) {
        // Enter takes the first default binding; any other key takes the binding with the same
        // lower-case letter.
        if (key == kEnter ? binding.isDefault : binding.key == lower) {
            *what = binding.label;
            return ui.Click(window, binding.controlId);
        }
    }
    return false;
}

bool TerminalFace::Act(SimUi& ui, platform::Handle window) {
    if (window == platform::kNullHandle) {
        const SimWindow* active = ui.ActiveWindow();
        if (active == nullptr) return false;
        window = active->handle;
    }
    if (!m_interactive) return ActPlain(ui, window);
    Draw(ui);
    // Keys that mean nothing in the window are ignored; only the end of input makes Act return
    // false.
    for (;;) {
        const int key = ReadKey(true);
        if (key == kEndOfInput) return false;
        std::wstring what;
        if (Press(ui, window, key, &what)) return true;
    }
}

void TerminalFace::Poll(SimUi& ui) {
    if (!m_interactive) return;
    const SimWindow* active = ui.ActiveWindow();
    std::wstring what;
    // The active window is looked up once; draining stops after the first key that acts, and the
    // remaining keys wait for the next Poll.
    for (int key = ReadKey(false); key != kNoKey && key != kEndOfInput; key = ReadKey(false))
        if (active != nullptr && Press(ui, active->handle, key, &what)) return;
}

// Answers from input lines (their first character is the key; an empty line is Enter). When
// the input has ended: Enter, then Esc, then nothing, so a window that takes neither ends.
bool TerminalFace::ActPlain(SimUi& ui, platform::Handle window) {
    PrintNew(ui);
    const SimWindow* shown = ui.Find(window);
    if (shown == nullptr) return false;
    const bool messageBox = IsMessageBox(*shown);
    if (messageBox && shown->templateId == 139) {
        // Folded details are below the box's edge; a plain line shows them all the same.
        if (const SimControl* details = shown->Control(1010)) {
            std::wstring& printed = m_printed[{window, details->id}];
            if (!details->text.empty() && printed != details->text) {
                printed = details->text;
                Print(L"  " + details->text);
            }
        }
    }
    auto answered = [&](const std::wstring& what) {
        if (messageBox) Print(L"  > " + what);
        std::fflush(m_output);
        return true;
    };
    while (!m_inputEnded) {
        std::string line;
        char c = 0;
        ssize_t got = 0;
        while ((got = read(m_input, &c, 1)) == 1 && c != '\n') line.push_back(c);
        if (got != 1 && line.empty()) {
            m_inputEnded = true;
            break;
        }
        const int key = line.empty() ? kEnter : static_cast<unsigned char>(line[0]);
        std::wstring what;
        if (Press(ui, window, key, &what)) return answered(what);
    }
    // Counted per window: on the first call after the end, Enter is tried, then Esc; on the second
    // call only Esc; later calls give up.
    const int tries = ++m_triesAfterEnd[window];
    std::wstring what;
    if (tries == 1 && Press(ui, window, kEnter, &what)) return answered(what);
    if (tries <= 2 && Press(ui, window, kEscape, &what)) return answered(what);
    return false;
}

}  // namespace sim
