/*
 * Recomputes, on real Windows, where the message box should put each control from the system's
 * text metrics and dialog units, and reports every control that stands elsewhere. Metrics holds a
 * device context with the box's font selected, and Block measures the message and the details with
 * the same wrapping rules as the text block. CheckBoxLayout derives the icon, message, details,
 * separator, buttons and window size in that order, because each position depends on the bottom
 * found before it. It returns the window's screen rectangle so the caller can compare the folded
 * and unfolded sizes.
 */
#include "tests/windows/common/box_layout.h"

#include <algorithm>
#include <vector>

#include "tests/windows/common/win_check.h"
#include "ui/box_type.h"

namespace wincheck {

namespace {

// Control ids of the box's template; fold and unfold are expected to share one rectangle.
constexpr int kIcon = 1000, kMessage = 1001, kDetails = 1010, kSeparator = 1013, kFold = 1008, kUnfold = 1009;

// The system's measure of text in the box's font, taken from a window with that font.
class Metrics {
public:
    // m_box is declared before m_dc, so it is set first; the box's own font is selected into the
    // DC and the previous object is kept so the destructor can put it back.
    explicit Metrics(HWND box) : m_box(box), m_dc(GetDC(box)) {
        m_old = SelectObject(m_dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    }
    ~Metrics() {
        // The old object must be selected back before the DC is released.
        SelectObject(m_dc, m_old);
        ReleaseDC(m_box, m_dc);
    }
    SIZE Extent(const std::wstring& text) const {
        SIZE size{};
        GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }
    // With no tab positions given, the system's default tab stops apply; LOWORD of the result is
    // the width.
    int TabWidth() const { return LOWORD(GetTabbedTextExtentW(m_dc, L"\t", 1, 0, nullptr)); }
    SIZE DialogUnits(int cx, int cy) const {
        RECT r{0, 0, cx, cy};
        // The rectangle starts at 0,0, so after MapDialogRect its right and bottom are the pixel
        // size in the box's font.
        MapDialogRect(m_box, &r);
        return SIZE{r.right, r.bottom};
    }

private:
    HWND m_box;
    HDC m_dc;
    HGDIOBJ m_old;
};

// The measured size of a text block: lines end after each line feed; tabs count one tab
// width each; a line wider than 3/5 of the screen wraps at that width less the icon and 45.
SIZE Block(const Metrics& metrics, const std::wstring& text, int screenWidth, int iconWidth) {
    std::vector<std::wstring> lines;
    std::wstring line;
    for (size_t i = 0; i < text.size(); ++i) {
        line.push_back(text[i]);
        // The line feed stays in its line, and the last character closes the final line, so
        // "abc\n" gives one line, not two.
        if (text[i] == L'\n' || i + 1 == text.size()) {
            lines.push_back(line);
            line.clear();
        }
    }
    // Empty text produces no line in the loop; one empty line is added so it still counts as a
    // row.
    if (lines.empty()) lines.push_back(L"");
    SIZE block{0, 0};
    for (const std::wstring& each : lines) {
        std::wstring plain;
        int tabs = 0;
        for (wchar_t c : each) {
            if (c == L'\t') ++tabs;
            else plain.push_back(c);
        }
        SIZE size = metrics.Extent(plain);
        size.cx += tabs * metrics.TabWidth();
        // The division comes first: 1024 / 5 * 3 = 612.
        const int limit = screenWidth / 5 * 3;
        if (size.cx > limit) {
            // The row width is at least 1, so a screen too narrow for any row cannot divide by
            // zero.
            const int row = std::max(limit - iconWidth - 45, 1);
            // Rounds the row count up: 720 pixels in rows of 537 give (720 + 536) / 537 = 2 rows.
            size.cy *= (size.cx + row - 1) / row;
            size.cx = row;
        }
        block.cx = std::max(block.cx, size.cx);
        block.cy += size.cy;
    }
    return block;
}

RECT ItemRect(HWND box, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(box, id), &r);
    // Converts the control's two screen corners into the box's client coordinates.
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Shown(HWND box, int id) { return IsWindowVisible(GetDlgItem(box, id)) != FALSE; }

RECT At(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

void ExpectRect(const char* what, const char* name, HWND box, int id, const RECT& expected) {
    const RECT r = ItemRect(box, id);
    Report(EqualRect(&r, &expected) != FALSE, "%s: %s at %ld,%ld-%ld,%ld (expected %ld,%ld-%ld,%ld)", what, name,
           r.left, r.top, r.right, r.bottom, expected.left, expected.top, expected.right, expected.bottom);
}

}  // namespace

RECT CheckBoxLayout(HWND box, HWND fontWindow, const BoxLayoutCase& c, bool unfolded) {
    const std::string label = std::string(c.name) + (unfolded ? " unfolded" : " folded");
    const char* what = label.c_str();
    const Metrics metrics(fontWindow);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const SIZE icon = metrics.DialogUnits(20, 20);    // the icon control of template 139
    const SIZE button = metrics.DialogUnits(57, 14);  // every button of template 139
    const SIZE message = Block(metrics, c.message, screenWidth, icon.cx);
    const SIZE details = Block(metrics, c.details, screenWidth, 0);
    const int row = metrics.Extent(L"W").cy;

    const RECT iconRect = ItemRect(box, kIcon);
    Report(iconRect.left == 15 && iconRect.top == 15, "%s: icon at %ld,%ld", what, iconRect.left, iconRect.top);
    // Only a message of a single row is centred on the icon; taller ones start at 15, level with
    // the icon.
    const int messageTop = message.cy == row ? icon.cy / 2 - row / 2 + 15 : 15;
    const RECT messageRect = At(15 + icon.cx + 15, messageTop, message.cx, message.cy);
    ExpectRect(what, "message", box, kMessage, messageRect);
    // Everything below hangs from the lower of the message and the icon.
    const int bottom = std::max<int>(messageRect.bottom, 15 + icon.cy);
    const RECT detailsRect = At(15, bottom + button.cy + 46, details.cx, details.cy);
    ExpectRect(what, "details", box, kDetails, detailsRect);
    const RECT separator = At(0, bottom + button.cy + 30, std::max(messageRect.right, detailsRect.right) + 15, 1);
    ExpectRect(what, "separator", box, kSeparator, separator);

    std::vector<int> buttons = c.type == kBvBoxQuestion ? std::vector<int>{IDYES, IDNO} : std::vector<int>{IDOK};
    buttons.push_back(kUnfold);
    const int n = static_cast<int>(buttons.size());
    const int pitch = button.cx + 4;
    const int width = std::max<int>({pitch * n + 26, messageRect.right + 15, detailsRect.right + 15});
    // Centres n buttons on a pitch of the button width plus 4: with 86-pixel buttons, n = 2 and a
    // width of 206, x = (206 - 180 + 4) / 2 = 15.
    int x = (width - pitch * n + 4) / 2;
    for (int id : buttons) {
        const std::string name = "button " + std::to_string(id);
        ExpectRect(what, name.c_str(), box, id, At(x, bottom + 15, button.cx, button.cy));
        x += button.cx + 4;
    }
    ExpectRect(what, "fold button", box, kFold, ItemRect(box, kUnfold));
    const int hidden = c.type == kBvBoxQuestion ? IDOK : IDYES;
    // A question hides OK; every other type hides both Yes and No.
    Report(!Shown(box, hidden) && (c.type == kBvBoxQuestion || !Shown(box, IDNO)), "%s: unused buttons hidden", what);
    Report(Shown(box, kFold) == unfolded && Shown(box, kUnfold) == !unfolded, "%s: the Details button shown",
           what);

    RECT window{};
    GetWindowRect(box, &window);
    // The folded window ends at the separator's bottom and the unfolded one at the details'
    // bottom; converting that point to the screen makes the frame and caption count in the height.
    POINT below{0, unfolded ? detailsRect.bottom : separator.bottom};
    ClientToScreen(box, &below);
    const int height = below.y - window.top + (unfolded ? 15 : 0);
    Report(window.right - window.left == width && window.bottom - window.top == height,
           "%s: window %ldx%ld (expected %dx%d)", what, window.right - window.left, window.bottom - window.top, width,
           height);
    return window;
}


}  // namespace wincheck
