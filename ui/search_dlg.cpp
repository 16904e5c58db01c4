#include "ui/search_dlg.h"

#include "text/language_module.h"
#include "ui/app_services.h"

namespace {

constexpr int32_t kSearchingText = 102;
constexpr int32_t kRecoveryText = 103;
constexpr int32_t kSearchingTitle = 106;
constexpr int32_t kRecoveryTitle = 107;
constexpr int32_t kCancelText = 632;

}  // namespace

bool CBvSearchDlg::OnInitDialog() {
    AddAboutItemAndIcon();
    std::wstring cancel;
    CBvAppServices::Current().GetTexts().GetText(kCancelText, cancel, false);
    SetItemText(platform::kIdCancel, cancel);
    m_animation.Open(kClipId);
    ShowSearching();
    Begin();
    return true;
}

// The search goes on until start-up next looks at the done flag.
void CBvSearchDlg::OnCancel() { CBvAppServices::Current().SetDone(); }

void CBvSearchDlg::SetTitleAndMessage(int32_t titleTextId, int32_t messageTextId) {
    CBvLanguageModule& texts = CBvAppServices::Current().GetTexts();
    std::wstring text;
    texts.GetText(titleTextId, text, false);
    SetWindowText(text);
    text.clear();
    texts.GetText(messageTextId, text, false);
    SetMessage(text);
}

void CBvSearchDlg::ShowSearching() {
    SetTitleAndMessage(kSearchingTitle, kSearchingText);
    m_animation.Play(0, -1, -1);
    m_progress.Show(false);
    m_animation.Show(true);
}

void CBvSearchDlg::ShowProgressBar() {
    m_animation.Stop();
    m_animation.Show(false);
    m_progress.Show(true);
}

void CBvSearchDlg::ShowRecovery() {
    ShowProgressBar();
    SetTitleAndMessage(kRecoveryTitle, kRecoveryText);
}

// The position stays: a second task goes on from where the first left the bar.
void CBvSearchDlg::BeginTask(int code, int total) {
    m_taskCode = code;
    m_taskTotal = total;
    if (!IsActive()) return;
    m_progress.SetRange(0, total);
    m_progress.SetStep(1);
}

// No window messages here: start-up processes them between its own steps.
void CBvSearchDlg::Step(int advance) {
    if (IsActive() && advance != 0) m_progress.StepIt();
}
