/*
 * Builds and lays out a message box at run time. OnInitDialog sets the button texts, measures the
 * message and details as text blocks, places the icon, message, details and separator, then the
 * button row, then sizes the window so its bottom edge is the separator. Each placement step reads
 * rectangles back from the controls into members that later steps use: the buttons need the
 * message and details rectangles, and the sizing needs the button count and OK rectangle. The
 * Details buttons fold and unfold the box by changing only the window's height, while OK, Yes and
 * No record their id and close.
 */
#include "ui/message_box.h"

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "text/language_module.h"
#include "ui/box_type.h"

namespace {

constexpr int kMargin = 15;          // around the icon and the texts
constexpr int kButtonGap = 4;        // between two buttons of the row
constexpr int kSeparatorGap = 30;    // from the texts' bottom plus a button height to the separator
constexpr int kDetailsGap = 46;      // ... to the details
constexpr int kRowSlack = 26;        // added to the buttons' widths for the window's width

// Button texts from the program's own string table.
const struct {
    int controlId;
    int32_t textId;
} kButtonTexts[] = {{platform::kIdOk, 66}, {CBvMessageBox::kUnfoldId, 63}, {CBvMessageBox::kFoldId, 62},
                    {platform::kIdYes, 64}, {platform::kIdNo, 65}};

// Turns left, top, width and height into left, top, right, bottom; At(15, 15, 32, 32) gives {15,
// 15, 47, 47}.
platform::Rect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

}  // namespace

CBvMessageBox::CBvMessageBox(CBvLanguageModule* texts, int type, const std::wstring& caption,
                             const std::wstring& message, const std::wstring& details, platform::Handle owner)
    : tk::Dialog(kTemplateId, owner),
      m_texts(texts),
      m_message(message),
      m_details(details),
      m_caption(caption),
      m_type(type) {}

// Only OnCommand's OK, Yes and No cases set the result, so any other way out returns the initial
// 1.
int CBvMessageBox::ShowMessageBox(CBvLanguageModule* texts, int type, const std::wstring& caption,
                                  const std::wstring& message, const std::wstring& details, platform::Handle owner) {
    CBvMessageBox box(texts, type, caption, message, details, owner);
    box.DoModal();
    return box.GetResult();
}

platform::Rect CBvMessageBox::Place(int id, const platform::Rect& rect) {
    MoveItem(id, rect);
    return GetItemRect(id);
}

int CBvMessageBox::ScreenBottom(const platform::Rect& clientRect) const {
    return ClientToScreen({clientRect.left, clientRect.bottom}).y;
}

void CBvMessageBox::SetWindowHeight(int height) {
    m_windowRect = GetWindowRect();
    MoveWindow(At(m_windowRect.left, m_windowRect.top, m_windowRect.Width(), height));
    m_windowRect = GetWindowRect();
}

// The order matters. The icon rectangle is read before the message is measured, because the
// message wraps narrower by the icon's width. PlaceTexts runs before PlaceButtons, which needs the
// text rectangles. SizeWindow runs last, because it needs the button count and OK rectangle.
// Layout uses the measured blocks, so the texts can be set afterwards.
bool CBvMessageBox::OnInitDialog() {
    SetButtonTexts();
    m_screenWidth = platform::Ui().GetSystemMetric(platform::SystemMetric::kScreenWidth);
    m_iconRect = GetItemRect(kIconId);
    m_messageBlock = std::make_unique<CBvTextBlock>(m_message, *this, m_screenWidth, m_iconRect.Width());
    // The details get an icon width of 0, so they may wrap wider than the message.
    m_detailsBlock = std::make_unique<CBvTextBlock>(m_details, *this, m_screenWidth, 0);
    PlaceTexts();
    platform::Ui().SetItemIcon(GetHandle(), kIconId, platform::Ui().LoadSystemIcon(BvBoxIcon(m_type)));
    PlaceButtons();
    SizeWindow();
    SetWindowText(m_caption);
    SetItemText(kMessageId, m_message);
    SetItemText(kDetailsId, m_details);
    return true;
}

void CBvMessageBox::SetButtonTexts() {
    // With no language module, the buttons keep the texts the template gives them.
    if (m_texts == nullptr) return;
    for (const auto& button : kButtonTexts) {
        std::wstring text;
        m_texts->GetText(button.textId, text, false);
        SetItemText(button.controlId, text);
    }
}

void CBvMessageBox::PlaceTexts() {
    m_iconRect = Place(kIconId, At(kMargin, kMargin, m_iconRect.Width(), m_iconRect.Height()));

    // A message of one row is centred on the icon.
    int messageTop = kMargin;
    const int rowHeight = MeasureText(L"W").cy;
    // With an icon 32 high and rows 16 high, the top is 32/2 - 16/2 + 15 = 23, so the row's middle
    // at 31 meets the icon's middle at 15 + 16 = 31.
    if (m_messageBlock->GetHeight() == rowHeight) messageTop = m_iconRect.Height() / 2 - rowHeight / 2 + kMargin;
    m_messageRect = Place(kMessageId, At(m_iconRect.right + kMargin, messageTop, m_messageBlock->GetWidth(),
                                          m_messageBlock->GetHeight()));

    m_okRect = GetItemRect(platform::kIdOk);
    const int textsBottom = std::max(m_messageRect.bottom, m_iconRect.bottom);
    const int buttonHeight = m_okRect.Height();
    // The buttons sit 15 below the texts. The separator lies 15 below the buttons, and the details
    // lie 16 below the separator, in the part of the box shown only when it is unfolded.
    m_detailsRect = Place(kDetailsId, At(kMargin, textsBottom + buttonHeight + kDetailsGap, m_detailsBlock->GetWidth(),
                                          m_detailsBlock->GetHeight()));
    // The separator spans from the left edge to the wider of message and details, plus a margin.
    m_separatorRect = Place(kSeparatorId, At(0, textsBottom + buttonHeight + kSeparatorGap,
                                              std::max(m_messageRect.right, m_detailsRect.right) + kMargin, 1));
}

void CBvMessageBox::PlaceButtons() {
    // A question shows Yes and No and hides OK; every other type shows OK alone.
    const bool question = m_type == kBvBoxQuestion;
    const bool withDetails = !m_details.empty();
    std::vector<int> row;
    if (question) {
        EnableItem(platform::kIdOk, false);
        ShowItem(platform::kIdOk, false);
        row = {platform::kIdYes, platform::kIdNo};
    } else {
        for (int id : {platform::kIdYes, platform::kIdNo}) {
            EnableItem(id, false);
            ShowItem(id, false);
        }
        row = {platform::kIdOk};
    }
    ShowItem(kFoldId, false);
    ShowItem(kUnfoldId, withDetails);
    if (withDetails) row.push_back(kUnfoldId);
    m_buttonCount = static_cast<int>(row.size());

    // The pitch comes from the first button of the row alone.
    const int pitch = GetItemRect(row.front()).Width() + kButtonGap;
    const int rowWidth = std::max({pitch * m_buttonCount + kRowSlack, m_messageRect.right + kMargin,
                                   m_detailsRect.right + kMargin});
    // The row is centred: with rowWidth 300, buttons 75 wide (pitch 79) and two buttons, x = (300
    // - 158 + 4)/2 = 73, so the row ends at 227 and leaves 73 on each side.
    int x = (rowWidth - pitch * m_buttonCount + kButtonGap) / 2;
    const int top = std::max(m_messageRect.bottom, m_iconRect.bottom) + kMargin;
    for (int id : row) {
        const platform::Rect current = GetItemRect(id);
        const platform::Rect placed = Place(id, At(x, top, current.Width(), current.Height()));
        // Putting Fold on Unfold's place lets the two swap without the row moving.
        if (id == kUnfoldId) Place(kFoldId, placed);  // both Details buttons share the place
        x = placed.right + kButtonGap;
    }
    // Read again so SizeWindow sees OK's size as placed.
    m_okRect = GetItemRect(platform::kIdOk);
}

// The box opens folded: its bottom edge is the separator, the details lie below it.
void CBvMessageBox::SizeWindow() {
    m_windowRect = GetWindowRect();
    // The OK button's width counts even where OK is hidden.
    const int width = std::max({(m_okRect.Width() + kButtonGap) * m_buttonCount + kRowSlack,
                                m_messageRect.right + kMargin, m_detailsRect.right + kMargin});
    // The height runs from the window's top to the separator's bottom on screen, which leaves the
    // details outside the window.
    MoveWindow(At(m_windowRect.left, m_windowRect.top, width, ScreenBottom(m_separatorRect) - m_windowRect.top));
    m_windowRect = GetWindowRect();
}

void CBvMessageBox::Unfold() {
    m_windowRect = GetWindowRect();
    // Unfolding stretches the window to the bottom of the details plus a margin.
    SetWindowHeight(ScreenBottom(m_detailsRect) - m_windowRect.top + kMargin);
    EnableItem(kFoldId, true);
    ShowItem(kFoldId, true);
    EnableItem(kUnfoldId, false);
    ShowItem(kUnfoldId, false);
}

void CBvMessageBox::Fold() {
    m_windowRect = GetWindowRect();
    SetWindowHeight(ScreenBottom(m_separatorRect) - m_windowRect.top);
    EnableItem(kUnfoldId, true);
    ShowItem(kUnfoldId, true);
    EnableItem(kFoldId, false);
    ShowItem(kFoldId, false);
}

bool CBvMessageBox::OnCommand(int id) {
    switch (id) {
        case platform::kIdOk:
        case platform::kIdYes:
        case platform::kIdNo:
            // The result is recorded before OnOK closes the box, so GetResult reports the button
            // pressed.
            m_result = id;
            OnOK();
            return true;
        case kUnfoldId:
            Unfold();
            return true;
        case kFoldId:
            Fold();
            return true;
        default:
            return tk::Dialog::OnCommand(id);  // Esc: the cancel path, the result stays
    }
}
