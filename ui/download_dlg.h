#pragma once
// CBvDownloadDlg: the main window once the player was found. It shows the firmware version
// the player holds and the one the program would install, offers "Format Data Area", and on
// Start runs the update through the engine, whose progress sink it is: the engine's tasks
// move its two bars and name themselves in its task line. Start-up runs it modally, or
// modeless with Start pressed at once in automatic mode.
#include <cstdint>

#include "platform/tk/controls.h"
#include "ui/program_window.h"
#include "ui/progress.h"

class CBvUpdater;

class CBvDownloadDlg : public CBvProgramWindow, public CBvProgress {
public:
    static constexpr uint16_t kTemplateId = 102;
    static constexpr int kVersionGroupId = 1018;
    static constexpr int kCurrentLabelId = 1010;
    static constexpr int kCurrentVersionId = 1015;
    static constexpr int kUpgradeLabelId = 1001;
    static constexpr int kUpgradeVersionId = 1016;
    static constexpr int kDetailsId = 1017;
    static constexpr int kOptionsGroupId = 1007;
    static constexpr int kFormatId = 1008;
    static constexpr int kTaskBarId = 1011;
    static constexpr int kTaskTextId = 1013;
    static constexpr int kOverallBarId = 1014;
    static constexpr int kStartId = 1012;
    static constexpr int kCloseId = platform::kIdOk;

    // Task codes of the end of a run, and the settings file the player rebuilds when it is gone.
    static constexpr int kRunFailedTask = '0';
    static constexpr int kRunSucceededTask = '1';
    static constexpr const wchar_t* kSettingsFile = L":\\SETTINGS.DAT";

    // engine: not owned. Start-up makes this dialog's CBvProgress part the engine's sink.
    CBvDownloadDlg(CBvUpdater* engine, platform::Handle parent);

    // 1 when start-up runs the dialog modally; 0 (the constructor's) for a modeless one.
    void SetModal(int modal) { m_modal = modal; }
    // Start: the button's handler, also called by start-up in automatic mode.
    void OnStart();

    // ---- CBvProgress
    void SetTotalTasks(int count) override;
    void BeginTask(int code, int total) override;
    void Step(int advance) override;
    void StepTotal() override;
    // Finds the player again and disables what could start a second operation.
    int32_t Begin() override;
    // Gives the controls back and tells the shell that the player's medium is back.
    void End() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    // Close.
    void OnOK() override;
    // Esc and the close box: nothing while a run is active.
    void OnCancel() override;

private:
    void SetControlTexts();
    bool FormatByDefault() const;
    void RefreshVersions();
    void ConfirmFormat();
    void RunDownload();
    void DeleteSettingsFile();
    void ShowDetails();
    void EnableControls(bool enable);
    void NotifyShell(int32_t events);
    void Close(intptr_t result);
    // Question text id of type 4 (Yes/No) over this dialog; true for Yes.
    bool AskYes(int32_t textId);

    tk::ProgressBar m_overall{*this, kOverallBarId};
    tk::ProgressBar m_taskBar{*this, kTaskBarId};
    tk::Button m_format{*this, kFormatId};
    int m_modal = 0;
    CBvUpdater* m_engine;
    int m_overallUpper = 0;  // the overall bar's range ends here
};
