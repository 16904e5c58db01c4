#pragma once
// CBvSearchDlg: the window start-up shows while it looks for the player, with an animation
// while searching and a bar while a player in recovery mode receives its firmware. As a
// progress sink it shows only the steps of the recovery download. Cancel does not close it:
// it asks start-up to stop searching.
#include <string>

#include "platform/tk/controls.h"
#include "ui/program_window.h"
#include "ui/progress.h"

class CBvSearchDlg : public CBvProgramWindow, public CBvProgress {
public:
    static constexpr uint16_t kTemplateId = 129;
    static constexpr int kFrameId = 1000;
    static constexpr int kMessageId = 1003;
    static constexpr int kAnimationId = 1012;
    static constexpr int kProgressId = 1011;
    static constexpr uint16_t kClipId = 128;

    explicit CBvSearchDlg(platform::Handle parent = platform::kNullHandle) : CBvProgramWindow(kTemplateId, parent) {}

    void SetMessage(const std::wstring& text) { SetItemText(kMessageId, text); }
    void ShowProgressBar();
    void ShowRecovery();

    // ---- CBvProgress: the bar follows the steps of the recovery download, nothing else.
    void SetTotalTasks(int /*count*/) override {}
    void BeginIndexedTask(int /*kind*/, int /*total*/, int /*index*/) override {}
    void BeginTask(int code, int total) override;
    void Step(int advance) override;
    void StepTotal() override {}
    void ShowSearching() override;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void SetTitleAndMessage(int32_t titleTextId, int32_t messageTextId);

    tk::Animation m_animation{*this, kAnimationId};
    tk::ProgressBar m_progress{*this, kProgressId};
};
