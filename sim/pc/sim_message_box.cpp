// The system message box of the simulated screen: a window like the system's own, with the
// text, its icon and the buttons of its style, run modally like a dialog and kept on record.
#include <algorithm>
#include <sstream>

#include "sim/pc/screen_metrics.h"
#include "sim/pc/sim_ui.h"

namespace sim {

namespace {

// kMessageBoxTextId is the id of the text control and kMessageBoxIconId the id of the icon
// control; OnCommand never receives either, since neither is a button.
constexpr int kMessageBoxTextId = 0xFFFF;  // the ids the system gives the text and the icon
constexpr int kMessageBoxIconId = 20;
// kMargin keeps the icon, the text and the buttons off the frame's inside edges and parts the icon
// from the text and the text from the buttons; the buttons stand kButtonGap apart.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr uint32_t kMessageBoxStyle = 0x80C80080;  // pop-up, caption, system menu, modal frame

struct ButtonSpec {
    int id;
    const wchar_t* text;
};

}  // namespace

// Event handler of the modal window: it turns a button's command into the answer that ends the
// dialog and leaves the box open for any other command.
class SimUi::SystemMessageBox final : public platform::IDialogEvents {
public:
    SimUi& ui;
    uint32_t style;

    SystemMessageBox(SimUi& owner, uint32_t boxStyle) : ui(owner), style(boxStyle) {}
    bool OnInitDialog(platform::Handle) override { return true; }
    // OK ends any box, Yes and No end only a Yes/No box, and any other id leaves the box open
    // while still being reported as handled.
    bool OnCommand(int id) override {
        const bool yesNo = (style & platform::kMbButtonMask) == platform::kMbYesNo;
        // Esc answers a box with an OK button only; Yes and No have no cancel answer.
        if (id == platform::kIdCancel && !yesNo) id = platform::kIdOk;
        if (id == platform::kIdOk || (yesNo && (id == platform::kIdYes || id == platform::kIdNo)))
            ui.EndDialog(handle, id);
        return true;
    }
    bool OnSysCommand(uint32_t) override { return false; }
    bool OnPaint() override { return false; }
    platform::Handle OnQueryDragIcon() override { return platform::kNullHandle; }
    void OnDestroyed() override {}

    // Stays null until MessageBox sets it after AddWindow and before RunModal, so that EndDialog
    // in OnCommand names this window.
    platform::Handle handle = platform::kNullHandle;
};

int SimUi::MessageBox(platform::Handle owner, const std::wstring& text, const std::wstring& caption,
                      uint32_t style) {
    // The window keeps a raw pointer to events, which lives on this frame until RunModal returns.
    SystemMessageBox events(*this, style);
    auto window = std::make_unique<SimWindow>();
    window->style = kMessageBoxStyle;
    window->title = caption;
    window->parent = owner;
    window->events = &events;
    window->modal = true;

    // Icon, then the text beside it, then the buttons centred below.
    platform::Handle icon = platform::kNullHandle;
    // Only the four icon styles get an icon; any other value of the icon bits leaves the box
    // without one and the text at the left margin.
    switch (style & platform::kMbIconMask) {
        case platform::kMbIconHand: icon = LoadSystemIcon(platform::SystemIcon::kHand); break;
        case platform::kMbIconQuestion: icon = LoadSystemIcon(platform::SystemIcon::kQuestion); break;
        case platform::kMbIconExclamation: icon = LoadSystemIcon(platform::SystemIcon::kExclamation); break;
        case platform::kMbIconInformation: icon = LoadSystemIcon(platform::SystemIcon::kInformation); break;
        default: break;
    }
    int textLeft = kMargin;
    if (icon != platform::kNullHandle) {
        SimControl iconControl;
        iconControl.id = kMessageBoxIconId;
        iconControl.kind = ControlKind::kIcon;
        iconControl.rect = {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
        iconControl.icon = icon;
        window->controls.push_back(iconControl);
        // With an icon the text starts at kMargin + kIconSize + kMargin, that is 24 + kIconSize.
        textLeft += kIconSize + kMargin;
    }
    int textWidth = 0, rows = 0;
    std::wistringstream lines(text);
    // The width is the widest line's extent. rows counts the newline-separated lines, so "A\nBC"
    // gives 2, and empty text gives 0 but is still made one row high below.
    for (std::wstring line; std::getline(lines, line); ++rows) textWidth = std::max(textWidth, TextExtent(line).cx);
    SimControl textControl;
    textControl.id = kMessageBoxTextId;
    textControl.kind = ControlKind::kText;
    textControl.rect = {textLeft, kMargin, textLeft + textWidth, kMargin + std::max(rows, 1) * kRowHeight};
    textControl.text = text;
    window->controls.push_back(textControl);

    const bool yesNo = (style & platform::kMbButtonMask) == platform::kMbYesNo;
    // The first button, Yes or OK, is the default one.
    const std::vector<ButtonSpec> buttons = yesNo ? std::vector<ButtonSpec>{{platform::kIdYes, L"&Yes"}, {platform::kIdNo, L"&No"}}
                                                  : std::vector<ButtonSpec>{{platform::kIdOk, L"OK"}};
    // Two buttons take 2 * (75 + 6) - 6 = 156 pixels and one button takes 75.
    const int rowWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    // Wide enough for the text or for the button row, whichever ends further right, plus the right
    // margin: text ending at 100 with one OK button gives max(100, 87) + 12 = 112.
    const int clientWidth = std::max(textControl.rect.right, kMargin + rowWidth) + kMargin;
    // The buttons go one margin below whichever of the text and the icon ends lower.
    const int buttonTop = std::max(textControl.rect.bottom, icon != platform::kNullHandle ? kMargin + kIconSize : 0) + kMargin;
    // Centres the row: in the 112-wide example x = (112 - 75) / 2 = 18.
    int x = (clientWidth - rowWidth) / 2;
    for (const ButtonSpec& spec : buttons) {
        SimControl button;
        button.id = spec.id;
        button.kind = ControlKind::kPushButton;
        button.isDefault = &spec == &buttons.front();
        button.rect = {x, buttonTop, x + kButtonWidth, buttonTop + kButtonHeight};
        button.text = spec.text;
        window->controls.push_back(button);
        x += kButtonWidth + kButtonGap;
    }
    const int width = clientWidth + 2 * kFrameWidth;
    // Client height plus the frame on both sides and the caption.
    const int height = buttonTop + kButtonHeight + kMargin + 2 * kFrameWidth + kCaptionHeight;
    // Centred on the simulated screen.
    window->rect = {(m_screenWidth - width) / 2, (m_screenHeight - height) / 2, (m_screenWidth - width) / 2 + width,
                    (m_screenHeight - height) / 2 + height};

    SimWindow* added = AddWindow(std::move(window));
    events.handle = added->handle;
    // An index, not a reference, is kept because a push_back onto m_messageBoxes while RunModal
    // runs may move its elements.
    const size_t record = m_messageBoxes.size();
    m_messageBoxes.push_back(MessageBoxRecord{owner, text, caption, style, 0});
    const intptr_t answer = RunModal(*added);
    // An answer of zero or below is recorded and returned as 0.
    m_messageBoxes[record].answer = answer > 0 ? static_cast<int>(answer) : 0;
    return m_messageBoxes[record].answer;
}

}  // namespace sim
