#pragma once
// CBvMessageBox: the program's message box for a message with details. It looks like the
// system's box and adds a Details button that unfolds the details below a separator line;
// its size follows its texts.
#include <memory>
#include <string>

#include "platform/tk/dialog.h"
#include "ui/text_block.h"

class CBvLanguageModule;

class CBvMessageBox : public tk::Dialog {
public:
    static constexpr uint16_t kTemplateId = 139;
    // Control ids of template 139.
    static constexpr int kIconId = 1000;
    static constexpr int kMessageId = 1001;
    static constexpr int kDetailsId = 1010;
    static constexpr int kSeparatorId = 1013;
    static constexpr int kFoldId = 1008;
    static constexpr int kUnfoldId = 1009;

    // texts gives the button texts in the user's language; null keeps the template's.
    CBvMessageBox(CBvLanguageModule* texts, int type, const std::wstring& caption, const std::wstring& message,
                  const std::wstring& details, platform::Handle owner);

    // Runs the box modally over owner: 1 (OK, also for Esc), 6 (Yes) or 7 (No).
    static int ShowMessageBox(CBvLanguageModule* texts, int type, const std::wstring& caption,
                              const std::wstring& message, const std::wstring& details, platform::Handle owner);

    int GetResult() const { return m_result; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;

private:
    void SetButtonTexts();
    void PlaceTexts();
    void PlaceButtons();
    void SizeWindow();
    void Unfold();
    void Fold();
    // Moves a control and reads its rectangle back, as the control placed it.
    platform::Rect Place(int id, const platform::Rect& rect);
    // Bottom of a control in screen coordinates.
    int ScreenBottom(const platform::Rect& clientRect) const;
    void SetWindowHeight(int height);

    CBvLanguageModule* m_texts;
    std::wstring m_message;
    std::wstring m_details;
    std::wstring m_caption;
    int m_type;
    std::unique_ptr<CBvTextBlock> m_messageBlock;
    std::unique_ptr<CBvTextBlock> m_detailsBlock;
    int m_screenWidth = 0;
    // Rectangles as the controls report them after each move; the window's on screen.
    platform::Rect m_iconRect, m_messageRect, m_detailsRect, m_separatorRect, m_okRect;
    platform::Rect m_windowRect;
    int m_buttonCount = 0;
    int m_result = 1;
};
