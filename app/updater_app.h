#pragma once
// CBvUpdaterApp: the updater program. Its whole run happens inside the instance
// initialisation: it builds the configuration, the engine, the language module, the command
// line and the log, checks the environment, then searches for the player, brings a player in
// recovery mode back, and opens the main download dialog for the player it found. The
// initialisation always returns false, so the program ends when the search loop is over.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/tk/application.h"
#include "ui/app_services.h"

class CBvCmdLineProcessor;
class CBvConfigInfo;
class CBvLanguageModule;
class CBvLogFile;
class CBvSearchDlg;
class CBvUpdater;

class CBvUpdaterApp : public tk::Application, public CBvAppServices {
public:
    CBvUpdaterApp();
    // Deletes the engine, the log file, the command line, the language module and the
    // configuration, in that order.
    ~CBvUpdaterApp() override;

    // The process's exit status once the run is over: 0 when it ended without a failure
    // reported last (the player updated, or closed by the user), else the code of that last
    // failure without its sign (1 to 63), so that an installer running the program
    // unattended can tell the outcome.
    int GetExitCode() const { return -m_lastFailure; }

    // Waits until the set of logical drives differs from initialMask, at most 120 seconds,
    // then lets the new drive settle for up to 10 seconds; the done flag cuts both short.
    void WaitForNewDrive(uint32_t initialMask);

    // ---- CBvAppServices
    CBvUpdater& GetEngine() override { return *m_engine; }
    CBvLanguageModule& GetTexts() override { return *m_texts; }
    bool IsQuiet() const override;
    bool IsLogEnabled() const override;
    void WriteLogLine(const std::wstring& line) override;
    bool IsExitWhenDone() const override;
    bool IsFormatRequested() const override;
    void SetDone() override { m_done = 1; }
    int32_t PumpMessages() override;
    void ShowStatus(int32_t code, platform::Handle owner, bool logOnly = false) override;

protected:
    bool InitInstance() override;

private:
    // Steps 1 to 13 of the start-up; false when the program must end.
    bool StartUp();
    void ChooseUserLanguage();
    // A failure that ends the program before the language module could say why.
    bool Stop(int32_t failure);
    void SearchLoop(CBvSearchDlg& search);
    // The player is there (found is 0 or ERR_FORMAT_NEEDED): the main download dialog.
    void RunMainDialog(CBvSearchDlg& search, int32_t found);
    // A player in recovery mode was found: false when the loop must end.
    bool RecoverPlayer(CBvSearchDlg& search);

    int32_t m_done = 0;
    std::unique_ptr<CBvLanguageModule> m_texts;
    std::unique_ptr<CBvConfigInfo> m_config;
    std::unique_ptr<CBvCmdLineProcessor> m_commandLine;
    std::unique_ptr<CBvLogFile> m_logFile;
    std::unique_ptr<CBvUpdater> m_engine;
    uint16_t m_userLangId = 0;
    int32_t m_lastFailure = 0;  // the last status reported, 0 after a success
};
