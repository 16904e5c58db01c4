/*
 * Renders a simulated window as plain text lines for a terminal and gives its usable push buttons
 * and check boxes keyboard keys. WindowText starts with the title line. It groups shown controls
 * into rows by their top coordinate, joins each row's fragments left to right, and wraps the
 * result. When asked, it adds a key line built by KeysOf. KeysOf tries each control's '&'
 * mnemonic, then the first free letter of its label, then a digit 1-9. All widths are measured in
 * columns through Columns.
 */
#include "sim/terminal/screen_text.h"

#include <algorithm>
#include <cctype>
#include <cwctype>

#include "platform/utf8.h"
#include "sim/pc/screen_metrics.h"

namespace sim {

namespace {

// Width of a progress bar's track and of a frame's separator line.
constexpr size_t kBarColumns = 30;

// Only enabled, shown push buttons and check boxes get keys.
bool IsUsable(const SimUi& ui, const SimWindow& window, const SimControl& control) {
    return (control.kind == ControlKind::kPushButton || control.kind == ControlKind::kCheckBox) && control.enabled &&
           ui.IsShown(window, control);
}

// Only ASCII letters and digits give a key, lowercased; 0 means the character gives none.
char AsciiKey(wchar_t c) {
    if (c < 0x80 && std::isalnum(static_cast<int>(c))) return static_cast<char>(std::tolower(static_cast<int>(c)));
    return 0;
}

// Breaks text at its line feeds (a carriage return is dropped) and each piece at width columns.
void Wrap(const std::wstring& text, size_t width, const std::wstring& indent, std::vector<std::wstring>& lines) {
    std::wstring line = indent;
    size_t columns = Columns(indent);
    // Pushes the current line and starts the next one with the indent.
    auto flush = [&] {
        lines.push_back(line);
        line = indent;
        columns = Columns(indent);
    };
    for (wchar_t c : text) {
        if (c == L'\r') continue;
        if (c == L'\n') {
            flush();
            continue;
        }
        const size_t w = Columns(std::wstring(1, c));
        // A break needs more than the indent on the line, so one character wider than the width
        // still lands on a line of its own instead of producing empty lines.
        if (columns + w > width && columns > Columns(indent)) {
            // Break at the last space of the line when there is one.
            const size_t space = line.find_last_of(L' ');
            std::wstring rest;
            // The space must lie past the indent; otherwise the word is cut where it stands and
            // nothing carries over.
            if (space != std::wstring::npos && space >= indent.size()) {
                rest = line.substr(space + 1);
                line.erase(space);
            }
            flush();
            line += rest;
            columns += Columns(rest);
        }
        line.push_back(c);
        columns += w;
    }
    // Pushes the trailing text. Empty text still yields one indent-only line, and text ending in a
    // line feed adds no extra blank line.
    if (columns > Columns(indent) || text.empty() || text.back() != L'\n') flush();
}

std::wstring Bar(const SimControl& bar) {
    // Range 0-200 at position 50 gives done 50, filled 50*30/200 = 7 and percent 25, which renders
    // as seven '#', twenty-three '.', then "  25%".
    const int span = bar.rangeUpper - bar.rangeLower;
    const int done = span > 0 ? bar.position - bar.rangeLower : 0;
    const size_t filled = span > 0 ? static_cast<size_t>(done) * kBarColumns / static_cast<size_t>(span) : 0;
    const int percent = span > 0 ? done * 100 / span : 0;
    std::wstring text = L"[" + std::wstring(filled, L'#') + std::wstring(kBarColumns - filled, L'.') + L"] ";
    const std::wstring number = std::to_wstring(percent);
    // Right-aligns the percentage in three columns.
    return text + std::wstring(3 - std::min<size_t>(3, number.size()), L' ') + number + L"%";
}

// The text of one control in the body, empty for what is not shown as text.
std::wstring Fragment(const SimControl& control, unsigned frame) {
    switch (control.kind) {
        case ControlKind::kText: return WithoutMnemonic(control.text);
        case ControlKind::kEdit: return L"[ " + control.text + L" ]";
        case ControlKind::kGroupBox: return control.text.empty() ? std::wstring() : L"-- " + WithoutMnemonic(control.text) + L" --";
        case ControlKind::kCheckBox: return (control.checked ? L"[x] " : L"[ ] ") + WithoutMnemonic(control.text);
        case ControlKind::kProgressBar: return Bar(control);
        case ControlKind::kFrame: return std::wstring(kBarColumns, L'-');  // a separator line
        case ControlKind::kAnimation: {
            // The frame number steps through four spinner characters; a stopped animation shows
            // nothing and so drops out of the body.
            static const wchar_t kSpinner[] = L"|/-\\";
            return control.playing ? std::wstring(L"(") + kSpinner[frame % 4] + L")" : std::wstring();
        }
        default: return std::wstring();
    }
}

}  // namespace

// An '&' followed by a character is dropped and that character kept, so "&Save" gives "Save" and
// "A&&B" gives "A&B"; a trailing lone '&' is dropped.
std::wstring WithoutMnemonic(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        else if (text[i] == L'&') continue;
        out.push_back(text[i]);
    }
    return out;
}

size_t Columns(const std::wstring& text) {
    size_t columns = 0;
    // Each character counts CharWidth divided by kCharWidth, truncated.
    for (wchar_t c : text) columns += static_cast<size_t>(CharWidth(c) / kCharWidth);
    return columns;
}

std::vector<KeyBinding> KeysOf(const SimUi& ui, const SimWindow& window) {
    std::vector<KeyBinding> keys;
    std::vector<const SimControl*> unbound;
    std::string taken;
    auto bind = [&](const SimControl& control, char key) {
        keys.push_back({key, control.id, WithoutMnemonic(control.text), control.isDefault});
        taken.push_back(key);
    };
    for (const SimControl& control : window.controls) {
        if (!IsUsable(ui, window, control)) continue;
        const size_t amp = control.text.find(L'&');
        // Uses the character after the first '&'; "&&" yields '&', which AsciiKey rejects. A
        // control with no mnemonic, or with one already taken, waits for the second pass.
        const char mnemonic = amp != std::wstring::npos && amp + 1 < control.text.size() ? AsciiKey(control.text[amp + 1]) : 0;
        if (mnemonic != 0 && taken.find(mnemonic) == std::string::npos) bind(control, mnemonic);
        else unbound.push_back(&control);
    }
    char digit = '1';
    for (const SimControl* control : unbound) {
        char key = 0;
        for (wchar_t c : WithoutMnemonic(control->text)) {
            const char candidate = AsciiKey(c);
            // Digits in labels are skipped so that they stay free for the fallback.
            if (candidate != 0 && !std::isdigit(static_cast<unsigned char>(candidate)) &&
                taken.find(candidate) == std::string::npos) {
                key = candidate;
                break;
            }
        }
        // The digit counter is shared by all controls and skips digits already taken; once past
        // '9' a control gets no key at all.
        while (key == 0 && digit <= '9') {
            if (taken.find(digit) == std::string::npos) key = digit;
            ++digit;
        }
        if (key != 0) bind(*control, key);
    }
    // In the order of the controls, as the window shows them.
    std::sort(keys.begin(), keys.end(), [&](const KeyBinding& a, const KeyBinding& b) {
        auto index = [&](int id) {
            for (size_t i = 0; i < window.controls.size(); ++i)
                if (window.controls[i].id == id) return i;
            return window.controls.size();
        };
        return index(a.controlId) < index(b.controlId);
    });
    return keys;
}

std::vector<std::wstring> WindowText(const SimUi& ui, const SimWindow& window, size_t width, bool withKeys,
                                     unsigned frame) {
    std::vector<std::wstring> lines;
    lines.push_back(L"== " + window.title + L" ==");

    // Controls in rows: those that start within half a text row or so of a row's first
    // control share it (a group box's frame holds its own row).
    std::vector<const SimControl*> shown;
    for (const SimControl& control : window.controls)
        if (ui.IsShown(window, control) && !Fragment(control, frame).empty()) shown.push_back(&control);
    std::stable_sort(shown.begin(), shown.end(), [](const SimControl* a, const SimControl* b) {
        return a->rect.top != b->rect.top ? a->rect.top < b->rect.top : a->rect.left < b->rect.left;
    });
    for (size_t i = 0; i < shown.size();) {
        const SimControl& first = *shown[i];
        // The row ends half of min(height, 2*kRowHeight) below its first control, and at least 1
        // below it. When 14 ≤ 2*kRowHeight, a control 14 tall at top 100 ends its row at 107.
        const int rowEnd = first.rect.top + std::max(1, std::min(first.rect.Height(), 2 * kRowHeight) / 2);
        std::vector<const SimControl*> row;
        // shown is sorted by top, so a row's members are consecutive entries.
        for (; i < shown.size() && shown[i]->rect.top < rowEnd; ++i) row.push_back(shown[i]);
        std::sort(row.begin(), row.end(), [](const SimControl* a, const SimControl* b) { return a->rect.left < b->rect.left; });
        std::wstring text;
        for (const SimControl* control : row) text += (text.empty() ? L"" : L"  ") + Fragment(*control, frame);
        Wrap(text, width, L"  ", lines);
    }

    if (withKeys) {
        std::wstring keyLine;
        for (const KeyBinding& key : KeysOf(ui, window)) {
            // Keys are stored lowercase and shown uppercase.
            keyLine += (keyLine.empty() ? L"" : L"  ") + std::wstring(L"[") + static_cast<wchar_t>(std::toupper(key.key)) +
                       L"] " + key.label;
            if (key.isDefault) keyLine += L" (Enter)";
        }
        // Esc is always offered, even when no control has a key.
        keyLine += std::wstring(keyLine.empty() ? L"" : L"  ") + L"[Esc] cancel";
        Wrap(keyLine, width, L"", lines);
    }
    return lines;
}

std::string ToUtf8(const std::wstring& text) { return platform::ToUtf8(text); }

}  // namespace sim
