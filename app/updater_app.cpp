/*
 * Drives one run of the updater. StartUp builds the configuration, engine, language module and
 * command-line processor in that order and wires them together. SearchLoop then asks the engine
 * for the player again and again, falling back to the recovery player and a recovery download,
 * until the main download dialog runs or a file-open failure ends the run. Each status shown
 * through the member ShowStatus updates m_lastFailure, the code the exit status comes from.
 */
#include "app/updater_app.h"

#include <new>

#include "app/cmd_line_processor.h"
#include "app/config_info.h"
#include "app/log_file.h"
#include "app/running_instance.h"
#include "app/single_instance.h"
#include "app/status.h"
#include "app/user_rights.h"
#include "engine/updater.h"
#include "platform/platform.h"
#include "text/language_module.h"
#include "text/status_display.h"
#include "text/status_message.h"
#include "ui/box_type.h"
#include "ui/download_dlg.h"
#include "ui/search_dlg.h"

namespace {

constexpr int32_t kRecoveryFoundText = 103;
constexpr int32_t kRecoveryDoneText = 104;
// Used both as the fallback user language and as the language the log switches to.
constexpr uint16_t kEnglishLog = 9;
// The recovery wait polls the drives every 500 ms for up to 120 s, then settles for 100 rounds of
// 100 ms.
constexpr int64_t kNewDriveTimeoutSeconds = 120;
constexpr uint32_t kDrivePollMs = 500;
constexpr uint32_t kSettleMs = 100;
constexpr int kSettleRounds = 100;

// The primary languages that have a language module of their own.
bool HasOwnModule(uint16_t langId) {
    // The mask keeps the primary-language bits of a LANGID; for example, 0x0407 & 0x3FF gives
    // 0x07, which is listed.
    switch (langId & 0x3FF) {
        case 0x04: case 0x07: case 0x09: case 0x0A: case 0x0C: case 0x11: case 0x12: return true;
        default: return false;
    }
}

}  // namespace

CBvUpdaterApp::CBvUpdaterApp() = default;

// The engine goes first because it holds pointers to the log writer, command line, texts and
// configuration; releasing it earlier leaves it no dangling pointers.
CBvUpdaterApp::~CBvUpdaterApp() {
    m_engine.reset();
    m_logFile.reset();
    m_commandLine.reset();
    m_texts.reset();
    m_config.reset();
}

// Before the command line exists these return false, so failures in early start-up are neither
// quiet nor logged.
bool CBvUpdaterApp::IsQuiet() const { return m_commandLine != nullptr && m_commandLine->IsQuiet(); }
bool CBvUpdaterApp::IsLogEnabled() const { return m_commandLine != nullptr && m_commandLine->IsLogEnabled(); }
bool CBvUpdaterApp::IsExitWhenDone() const { return m_commandLine != nullptr && m_commandLine->IsExitWhenDone(); }
bool CBvUpdaterApp::IsFormatRequested() const {
    return m_commandLine != nullptr && m_commandLine->IsFormatRequested();
}

void CBvUpdaterApp::WriteLogLine(const std::wstring& line) {
    if (m_logFile != nullptr) m_logFile->WriteLine(line);
}

void CBvUpdaterApp::ShowStatus(int32_t code, platform::Handle owner, bool logOnly) {
    // A success clears the failure before it (a run that went well after one that did not);
    // the format question is no failure.
    if (code != ERR_FORMAT_NEEDED) m_lastFailure = code;
    CBvAppServices::ShowStatus(code, owner, logOnly);
}

int32_t CBvUpdaterApp::PumpMessages() { return PumpWaitingMessages() ? 1 : 0; }

void CBvUpdaterApp::ChooseUserLanguage() {
    const uint16_t langId = platform::System().GetUserDefaultLangId();
    // The full LANGID, sublanguage included, is kept when its primary language has a module;
    // otherwise 9 is used.
    m_userLangId = HasOwnModule(langId) ? langId : kEnglishLog;
}

// Records the failure without showing anything and returns false, so StartUp can return its result
// directly.
bool CBvUpdaterApp::Stop(int32_t failure) {
    m_lastFailure = failure;
    return false;
}

// The search dialog is destroyed even when Create failed; InitInstance always returns false.
bool CBvUpdaterApp::InitInstance() {
    if (StartUp()) {
        CBvSearchDlg search;
        if (search.Create()) SearchLoop(search);
        search.DestroyWindow();
    }
    return false;
}

bool CBvUpdaterApp::StartUp() {
    InitCommonControls();

    // Every allocation uses nothrow, so running out of memory ends the run through Stop with
    // ERR_NO_MEMORY instead of throwing.
    m_config.reset(new (std::nothrow) CBvConfigInfo("CBvConfigInfo"));
    if (m_config == nullptr) return Stop(ERR_NO_MEMORY);
    m_engine.reset(new (std::nothrow) CBvUpdater(m_config.get(), "CBvUpdater"));
    if (m_engine == nullptr) return Stop(ERR_NO_MEMORY);
    ChooseUserLanguage();

    // The module takes the engine's error record, so the engine must exist before it.
    m_texts.reset(new (std::nothrow) CBvLanguageModule(m_config.get(), m_engine->GetErrorRecord(), m_userLangId));
    if (m_texts == nullptr) return Stop(ERR_NO_MEMORY);
    if (m_texts->GetStatus() == ERR_LANGUAGE_MODULE) {
        // No command line yet, so nothing is logged: the box alone, from the program's own texts.
        ::ShowStatus(*m_texts, nullptr, ERR_LANGUAGE_MODULE, platform::kNullHandle, false);
        // The member ShowStatus was bypassed above, so the failure is recorded here for the exit
        // status.
        return Stop(ERR_LANGUAGE_MODULE);
    }
    // Only a module that loaded is handed to the configuration and the engine.
    m_config->SetResource(m_texts.get());
    m_engine->SetResource(m_texts.get());

    // Checked before the command line exists, so IsQuiet and IsLogEnabled are still false when
    // this failure is shown.
    const int32_t rights = CheckUserRights();
    if (rights != ERR_OK) {
        ShowStatus(rights, platform::kNullHandle);
        return false;
    }

    m_commandLine.reset(new (std::nothrow) CBvCmdLineProcessor(GetCommandLineText(), m_config.get(), *m_texts));
    if (m_commandLine == nullptr) return Stop(ERR_NO_MEMORY);
    // The only parse failure is ERR_LOG_FILE_NAME, and it is shown before any log file exists.
    if (m_commandLine->GetStatus() != ERR_OK) {
        ShowStatus(m_commandLine->GetStatus(), platform::kNullHandle);
        return false;
    }
    m_engine->SetCommandLine(m_commandLine.get());

    if (m_commandLine->IsLogEnabled()) {
        // Whether it opened is not examined: a log that did not open writes nothing.
        m_logFile.reset(new (std::nothrow) CBvLogFile(m_commandLine->GetLogFileName()));
        // After a failed allocation m_logFile is null, and that null is what the engine receives.
        m_engine->SetLogWriter(m_logFile.get());
    }

    if (m_commandLine->IsHelpRequested()) {
        // BuildUsageText reloads the keywords without lower-casing them; the run ends right after,
        // so they are never matched again.
        MessageBoxPlain(*m_texts, kBvBoxInformation, m_commandLine->BuildUsageText(), platform::kNullHandle);
        return false;
    }

    // Nothing is switched when the user language already equals kEnglishLog.
    if (m_commandLine->IsEnglishLog() && m_userLangId != kEnglishLog) {
        m_texts->SwitchLogLanguage(kEnglishLog);
        if (m_texts->GetStatus() == ERR_LANGUAGE_MODULE) {
            ShowStatus(ERR_LANGUAGE_MODULE, platform::kNullHandle);
            return false;
        }
    }

    // Checked last, so a help request or a bad command line never takes the lock.
    const int32_t instance = CheckSingleInstance(*m_config);
    if (instance == ERR_INSTANCE_EXISTS) {
        // When the other instance's window was brought forward, this one exits with no message and
        // no failure recorded here.
        if (ActivateRunningInstance(*m_config, *m_texts) != 0) return false;
        ShowStatus(ERR_ALREADY_RUNNING, platform::kNullHandle);
        return false;
    }
    if (instance != ERR_OK) {
        ShowStatus(instance, platform::kNullHandle);
        return false;
    }
    return true;
}

void CBvUpdaterApp::SearchLoop(CBvSearchDlg& search) {
    while (m_done == 0) {
        // ERR_FORMAT_NEEDED still counts as found: the main dialog opens and the format question
        // is shown.
        const int32_t found = m_engine->OpenPlayer();
        if (found == ERR_OK || found == ERR_FORMAT_NEEDED) {
            RunMainDialog(search, found);
            return;
        }
        // A file-open failure is shown over the search dialog and ends the run; any other failure
        // leads on to a recovery attempt.
        if (found == ERR_FILE_OPEN) {
            ShowStatus(found, search.GetHandle());
            m_done = 1;
            return;
        }
        // The failures of a search are not shown; the log keeps them.
        if (IsLogEnabled()) WriteLogLine(ComposeStatusLogLine(*m_texts, found));

        // Tried on every pass in which the normal player was not found.
        const int32_t recovery = m_engine->OpenRecoveryPlayer();
        if (recovery == ERR_OK) {
            // A failed recovery ends the loop; RecoverPlayer has already shown its status.
            if (!RecoverPlayer(search)) return;
        } else if (recovery == ERR_FILE_OPEN) {
            ShowStatus(recovery, search.GetHandle());
            m_done = 1;
            return;
        } else if (IsLogEnabled()) {
            WriteLogLine(ComposeStatusLogLine(*m_texts, recovery));
        }
        // There is no sleep here, so the passes follow one another as fast as the engine calls
        // return, with messages handled in between.
        PumpMessages();
    }
}

void CBvUpdaterApp::RunMainDialog(CBvSearchDlg& search, int32_t found) {
    m_engine->ReleasePlayer();
    search.ShowWindow(platform::kSwHide);
    search.ShowProgressBar();
    CBvDownloadDlg main(m_engine.get(), platform::kNullHandle);
    // Shown only after the search dialog is hidden; ShowStatus does not store this code in
    // m_lastFailure.
    if (found == ERR_FORMAT_NEEDED) ShowStatus(found, platform::kNullHandle);
    SetMainWindow(&main);
    m_engine->SetProgress(&main);
    // In automatic mode the dialog is created modeless and started at once, and messages are
    // pumped until PumpWaitingMessages returns false; otherwise DoModal waits for the user.
    if (m_commandLine->IsAutomatic()) {
        main.Create();
        main.ShowWindow(platform::kSwShow);
        main.OnStart();
        main.SetModal(0);
        while (PumpMessages() != 0) {
        }
    } else {
        main.SetModal(1);
        main.DoModal();
    }
    // Either way, the run ends once the main dialog is done.
    m_done = 1;
    // The engine outlives the dialog: it must not report to it any more.
    m_engine->SetProgress(nullptr);
    SetMainWindow(nullptr);
}

bool CBvUpdaterApp::RecoverPlayer(CBvSearchDlg& search) {
    // Taken before the download so that WaitForNewDrive can notice a drive letter appearing once
    // the player restarts.
    const uint32_t drivesBefore = platform::System().GetLogicalDrives();
    search.ShowRecovery();
    std::wstring text;
    m_texts->GetText(kRecoveryFoundText, text, false);
    search.SetMessage(text);
    // The recovery note goes to the log as plain text, not as a formatted status line.
    if (IsLogEnabled()) WriteLogLine(text);

    const int32_t result = m_engine->RecoveryDownload(search);
    // The status is shown on success too, and that overwrites any earlier failure in
    // m_lastFailure.
    ShowStatus(result, search.GetHandle());
    if (result != ERR_OK) return false;

    // The searching look sets its own message; the note that the player restarts goes after it,
    // or the user would never see it.
    search.ShowSearching();
    text.clear();
    m_texts->GetText(kRecoveryDoneText, text, false);
    search.SetMessage(text);
    WaitForNewDrive(drivesBefore);
    return true;
}

void CBvUpdaterApp::WaitForNewDrive(uint32_t initialMask) {
    platform::IClock& clock = platform::Clock();
    platform::ISystemInfo& system = platform::System();
    const int64_t start = clock.Time();
    PumpMessages();
    clock.Sleep(kDrivePollMs);
    // Example: the mask is 0x0C before; reading 0x1C after the first 500 ms wait means a new
    // drive, so polling is skipped and settling starts.
    if (system.GetLogicalDrives() == initialMask) {
        for (;;) {
            // The new drive letter is not used: the next search pass looks for the player anew.
            if (clock.Time() - start > kNewDriveTimeoutSeconds) return;
            if (m_done != 0) break;
            PumpMessages();
            clock.Sleep(kDrivePollMs);
            if (system.GetLogicalDrives() != initialMask) break;
        }
    }
    // Up to 100 rounds of 100 ms with messages pumped, ending early once m_done is set.
    for (int round = 0; round < kSettleRounds && m_done == 0; ++round) {
        clock.Sleep(kSettleMs);
        PumpMessages();
    }
}
