/*
 * The main download dialog. It shows the product's current and upgrade versions and runs an update
 * when Start is pressed. OnStart asks about formatting, then Begin opens the player and disables
 * the controls. RunDownload picks the kind of run and calls the engine, and End restores the
 * controls and tells the shell the drive is back. The dialog is also the engine's progress sink:
 * counts are always recorded, but the bars and texts change only while IsActive.
 */
#include "ui/download_dlg.h"

#include "app/config_info.h"
#include "app/error_record.h"
#include "engine/updater.h"
#include "firmware/version.h"
#include "firmware/version_ptr_array.h"
#include "platform/platform.h"
#include "text/language_module.h"
#include "ui/app_services.h"
#include "ui/box_type.h"
#include "ui/details_dlg.h"

namespace {

constexpr int32_t kLogRunStartedText = 207;
constexpr int32_t kFormatQuestion = 162;
constexpr int32_t kLayoutNeedsFormatQuestion = 161;
constexpr int32_t kFormatWarningQuestion = 631;
// The overall bar's range until SetTotalTasks sets the real count.
constexpr int kDefaultTaskCount = 20;
// The pause after each shell notification, in milliseconds.
constexpr uint32_t kSettleMs = 1000;
constexpr uint32_t kShellFlags = platform::kShcnfPathW | platform::kShcnfFlush;

// The three runs a Start can lead to.
enum RunKind { kWithFormat = 0, kKeepData = 1, kNothing = 2 };

// Aborts the process when the application offers no services.
CBvAppServices& App() { return CBvAppServices::Current(); }

}  // namespace

CBvDownloadDlg::CBvDownloadDlg(CBvUpdater* engine, platform::Handle parent)
    : CBvProgramWindow(kTemplateId, parent), m_engine(engine) {}

bool CBvDownloadDlg::OnInitDialog() {
    AddAboutItemAndIcon();
    m_format.SetCheck(FormatByDefault());
    std::wstring title;
    m_engine->GetConfig()->GetAppShortName(title, App().GetTexts().GetUserLangId());
    SetWindowText(title);
    SetControlTexts();
    EnableItem(kStartId, true);
    m_overall.SetRange(0, kDefaultTaskCount);
    // m_overallUpper mirrors the bar's upper bound, because BeginTask jumps the bar to it on the
    // final task.
    m_overallUpper = kDefaultTaskCount;
    m_overall.SetStep(1);
    RefreshVersions();
    return true;
}

void CBvDownloadDlg::SetControlTexts() {
    const struct {
        int controlId;
        int32_t textId;
    } kTexts[] = {{kVersionGroupId, 140}, {kCurrentLabelId, 141}, {kUpgradeLabelId, 142}, {kDetailsId, 143},
                  {kOptionsGroupId, 144}, {kFormatId, 145},       {kStartId, 146},        {kCloseId, 147}};
    for (const auto& t : kTexts) {
        std::wstring text;
        App().GetTexts().GetText(t.textId, text, false);
        SetItemText(t.controlId, text);
    }
}

// This product always starts with the box checked; the option does the same for others.
bool CBvDownloadDlg::FormatByDefault() const {
    int32_t on = 0;
    m_engine->GetConfig()->GetFormatDefault(on);
    // The box starts checked when either the configuration default or the command-line option asks
    // for it.
    return on != 0 || App().IsFormatRequested();
}

void CBvDownloadDlg::RefreshVersions() {
    CBvVersionInfo* current = nullptr;
    CBvVersionInfo* upgrade = nullptr;
    const int32_t status = m_engine->GetProductVersions(current, upgrade);
    // On failure the status is shown and the version fields keep their previous texts.
    if (status != ERR_OK) {
        App().ShowStatus(status, GetHandle());
        return;
    }
    SetItemText(kCurrentVersionId, current->ToText());
    SetItemText(kUpgradeVersionId, upgrade->ToText());
}

bool CBvDownloadDlg::OnCommand(int id) {
    switch (id) {
        case kStartId: OnStart(); return true;
        case kFormatId: ConfirmFormat(); return true;
        case kDetailsId: ShowDetails(); return true;
        default: return CBvProgramWindow::OnCommand(id);
    }
}

bool CBvDownloadDlg::AskYes(int32_t textId) {
    std::wstring question;
    App().GetTexts().GetText(textId, question, false);
    // Only a Yes answer counts; No or closing the box gives false.
    return MessageBoxPlain(App().GetTexts(), kBvBoxQuestion, question, GetHandle()) == platform::kIdYes;
}

// Checking the box asks first; unchecking asks nothing.
void CBvDownloadDlg::ConfirmFormat() {
    // Reads the box's state after the click. If it is now checked and the answer is not Yes, it is
    // unchecked again.
    if (m_format.GetCheck() && !AskYes(kFormatQuestion)) m_format.SetCheck(false);
}

void CBvDownloadDlg::Close(intptr_t result) {
    // A modal run ends through EndDialog; otherwise the window is destroyed.
    if (m_modal != 0) EndDialog(result);
    else DestroyWindow();
}

void CBvDownloadDlg::OnOK() { Close(platform::kIdOk); }

void CBvDownloadDlg::OnCancel() {
    // Cancel closes the dialog only when IsActive is false.
    if (!IsActive()) Close(platform::kIdCancel);
}

void CBvDownloadDlg::OnStart() {
    BeginWaitCursor();
    int32_t formatDefault = 0;
    m_engine->GetConfig()->GetFormatDefault(formatDefault);
    // The warning is asked only when the box is checked, the configuration's format default is on,
    // and the run is not quiet. Any other answer than Yes cancels the Start.
    const bool declined = m_format.GetCheck() && formatDefault != 0 && !App().IsQuiet() && !AskYes(kFormatWarningQuestion);
    // The cursor comes back on every way out, also when the player is not found again.
    if (!declined && Begin() == ERR_OK) {
        RunDownload();
        End();
        if (App().IsExitWhenDone()) Close(platform::kIdOk);
    }
    EndWaitCursor();
}

int32_t CBvDownloadDlg::Begin() {
    // Set before the player is opened, and cleared again on every failure path below.
    m_active = 1;
    if (App().IsLogEnabled()) {
        std::wstring line;
        App().GetTexts().GetText(kLogRunStartedText, line, true);
        App().WriteLogLine(line);
    }
    int32_t status = m_engine->OpenPlayer();
    // ERR_FORMAT_NEEDED still counts as an opened player, so the run goes on.
    if (status != ERR_OK && status != ERR_FORMAT_NEEDED) {
        // A missing player gets the status meant for a failed Start.
        if (status == ERR_PLAYER_NOT_FOUND) status = ERR_PLAYER_LOST_START;
        App().ShowStatus(status, GetHandle());
        m_active = 0;
        return status;
    }
    std::wstring taskText;
    App().GetTexts().GetTaskText(1, taskText, false);
    SetItemText(kTaskTextId, taskText);
    m_overall.SetPos(0);
    m_taskBar.SetPos(0);
    EnableControls(false);
    // The drive is reported as removed while the firmware is written, and the reverse is sent in
    // End.
    NotifyShell(platform::kShcneMediaRemoved);
    platform::Clock().Sleep(kSettleMs);
    return ERR_OK;
}

void CBvDownloadDlg::End() {
    // RunDownload may have checked the box itself, so it goes back to the default state.
    m_format.SetCheck(FormatByDefault());
    EnableControls(true);
    SetFocus();
    NotifyShell(platform::kShcneMediaInserted | platform::kShcneUpdateDir | platform::kShcneFreeSpace);
    platform::Clock().Sleep(kSettleMs);
    m_active = 0;
}

void CBvDownloadDlg::EnableControls(bool enable) {
    for (int id : {kFormatId, kStartId, kDetailsId, kCloseId}) EnableItem(id, enable);
}

void CBvDownloadDlg::NotifyShell(int32_t events) {
    // The path is the drive's root, for example "E:\".
    platform::Ui().ShellChangeNotify(events, kShellFlags, std::wstring(1, m_engine->GetDriveLetter()) + L":\\");
}

void CBvDownloadDlg::RunDownload() {
    // With the box checked the run formats. Unchecked, the engine is asked whether the data area
    // can stay. If it cannot, a quiet run formats without asking, and a No answer picks kNothing.
    int kind = kWithFormat;
    int32_t status = ERR_OK;
    if (!m_format.GetCheck()) {
        kind = kKeepData;
        int32_t fits = 0;
        status = m_engine->CanUpdateWithoutFormat(fits);
        if (status == ERR_OK && fits == 0) {
            if (App().IsQuiet() || AskYes(kLayoutNeedsFormatQuestion)) {
                m_format.SetCheck(true);
                kind = kWithFormat;
            } else {
                kind = kNothing;
            }
        }
    }
    // An engine error here is shown, and the run ends without the final task.
    if (status != ERR_OK) {
        App().ShowStatus(status, GetHandle());
        return;
    }

    int32_t result = ERR_OK;
    // For kNothing no engine call runs, so result stays ERR_OK and the success task is shown.
    if (kind == kWithFormat) result = m_engine->UpdateWithFormat();
    if (kind == kKeepData) result = m_engine->UpdateKeepData();
    App().ShowStatus(result, GetHandle());
    RefreshVersions();
    // The settings file is removed only after a successful run that kept the data.
    if (kind == kKeepData && result == ERR_OK) DeleteSettingsFile();
    // The final task has a total of 1, so the single Step fills the task bar.
    BeginTask(result == ERR_OK ? kRunSucceededTask : kRunFailedTask, 1);
    Step(1);
}

// The player rebuilds its settings after an update that kept the data area; a settings file
// of the old firmware must not survive it.
void CBvDownloadDlg::DeleteSettingsFile() {
    platform::IFiles& files = platform::Files();
    const std::wstring path = std::wstring(1, m_engine->GetDriveLetter()) + kSettingsFile;
    // A missing file needs nothing more.
    if (files.GetFileAttributes(path) == platform::kInvalidFileAttributes) return;
    // Clears attributes such as read-only before the delete.
    files.SetFileAttributes(path, platform::kFileAttributeNormal);
    if (files.DeleteFile(path)) return;
    // Records the system error code before showing the status.
    m_engine->GetErrorRecord()->Set(ERR_SETTINGS_DELETE, platform::System().GetLastError());
    App().ShowStatus(ERR_SETTINGS_DELETE, GetHandle());
}

void CBvDownloadDlg::ShowDetails() {
    // The player is opened only to check it is there and is released at once. A failure is shown,
    // but the lists are still fetched.
    int32_t status = m_engine->OpenPlayer();
    m_engine->ReleasePlayer();
    if (status != ERR_OK && status != ERR_FORMAT_NEEDED) {
        if (status == ERR_PLAYER_NOT_FOUND) status = ERR_PLAYER_LOST_DETAILS;
        App().ShowStatus(status, GetHandle());
    }
    CBvVersionInfoPtrArray* current = nullptr;
    CBvVersionInfoPtrArray* upgrade = nullptr;
    status = m_engine->GetVersionLists(current, upgrade);
    uint16_t chipRevision = 0;
    if (status == ERR_OK) status = m_engine->GetChipRevision(chipRevision);
    if (status != ERR_OK) {
        App().ShowStatus(status, GetHandle());
        return;
    }
    CBvDetailsDlg details(current, upgrade, m_engine->GetConfig(), chipRevision, GetHandle());
    details.DoModal();
}

// ---------------------------------------------------------------- the progress sink

void CBvDownloadDlg::SetTotalTasks(int count) {
    // The count is kept even while no run is active.
    m_totalTasks = count;
    if (!IsActive()) return;
    m_overall.SetRange(0, count);
    m_overallUpper = count;
    m_overall.SetStep(1);
}

// Records the task's code and total first. It then resets the task bar, shows and logs the task's
// text, pumps messages and steps the overall bar.
void CBvDownloadDlg::BeginTask(int code, int total) {
    m_taskCode = code;
    m_taskTotal = total;
    if (!IsActive()) return;
    m_taskBar.SetRange(0, total);
    m_taskBar.SetStep(1);
    m_taskBar.SetPos(0);
    CBvLanguageModule& texts = App().GetTexts();
    std::wstring text;
    texts.GetTaskText(code, text, false);
    SetItemText(kTaskTextId, text);
    if (App().IsLogEnabled()) {
        text.clear();
        texts.GetTaskText(code, text, true);
        App().WriteLogLine(text);
    }
    // Lets the dialog repaint and take input during a long engine call.
    App().PumpMessages();
    StepTotal();
    // The final tasks fill the overall bar to its upper bound, whatever count was reached.
    if (code == kRunFailedTask || code == kRunSucceededTask) m_overall.SetPos(m_overallUpper);
}

void CBvDownloadDlg::Step(int advance) {
    // An advance of 0 only pumps messages.
    if (IsActive() && advance != 0) m_taskBar.StepIt();
    App().PumpMessages();
}

void CBvDownloadDlg::StepTotal() {
    // Called once per BeginTask, so the overall bar counts tasks started.
    if (IsActive()) m_overall.StepIt();
}
