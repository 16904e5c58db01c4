// The program as it starts and runs, on the simulated PC with the emulated player: the checks of
// start-up in their order, the search loop, the recovery of a bricked player, the wait for its
// new drive letter, the main dialog modal and automatic, a second instance, and the exit status.
// A person at the screen (ScriptedUser) answers the windows; the player is judged from its side.
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/updater_app.h"
#include "platform/platform.h"
#include "tests/fixtures/scripted_user.h"
#include "tests/system/run_rig.h"
#include "text/language_module.h"
#include "ui/download_dlg.h"
#include "ui/message_box.h"
#include "ui/search_dlg.h"

namespace {

using bvtest::ComponentSet;
using bvtest::RunRig;
using bvtest::Version;
using sim::SimUi;
using sim::SimWindow;

const wchar_t kLockName[] = L"BvUpdaterApp.exeORV     KR-4471 Nova    ";
const wchar_t kSearchTitle[] = L"Searching for the player - Update...";
const wchar_t kRecoveryDone[] = L"The firmware was restored. Please wait until the player appears as a drive.";
constexpr uint64_t kSecond = 1000;

// The program's start-up on the rig's PC, with a person at the screen.
struct StartRig : RunRig {
    explicit StartRig(sim::OsPreset preset = sim::OsPreset::kWindowsXp) : RunRig(preset), user(scope.Pc().Screen()) {}

    // One run of the program with these switches; its exit status.
    int Run(const std::wstring& switches) {
        CBvUpdaterApp app;
        app.Run(switches);
        return app.GetExitCode();
    }

    SimUi& Screen() { return scope.Pc().Screen(); }
    const SimWindow* Window(uint16_t templateId) { return Screen().FindByTemplate(templateId); }
    std::wstring TextOf(uint16_t templateId, int id) {
        const SimWindow* window = Window(templateId);
        const sim::SimControl* control = window ? window->Control(id) : nullptr;
        return control ? control->text : L"";
    }
    std::vector<std::wstring> BoxTexts() {
        std::vector<std::wstring> texts;
        for (const sim::MessageBoxRecord& box : Screen().MessageBoxes()) texts.push_back(box.text);
        return texts;
    }
    uint64_t Now() { return scope.Pc().Time().NowMs(); }

    // The player holds the component files' images and versions on every system drive.
    void ExpectUpdated() {
        for (int index = 1; index <= 4; ++index) {
            SCOPED_TRACE("component " + std::to_string(index));
            const sim::DriveView drive = Drive(1, ComponentSet::Tag(index));
            ASSERT_NE(drive.number, 0xFF);
            const Version c = ComponentSet::Component(index);
            EXPECT_EQ(std::vector<uint16_t>(drive.componentVersion, drive.componentVersion + 3),
                      (std::vector<uint16_t>{c.major, c.minor, c.revision}));
            const std::vector<uint8_t> bytes = DriveBytes(drive, files.images[index].size());
            EXPECT_TRUE(bytes == files.images[index]) << "image differs";
        }
    }
    // The versions the player had before: nothing was written.
    void ExpectOld() {
        for (int index = 1; index <= 4; ++index) {
            const sim::DriveView drive = Drive(1, ComponentSet::Tag(index));
            EXPECT_EQ(drive.componentVersion[1], 9) << index;
        }
    }

    bvtest::ScriptedUser user;
};

bvtest::ScriptedUser::Step Click(int id) {
    return [id](SimUi& ui, platform::Handle window) { ui.Click(window, id); };
}

TEST(StartUp, AutomaticWithExitUpdatesThePlayerAndEnds) {
    StartRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    // -quiet: the format question is not asked; nobody at the screen needs to answer anything.
    EXPECT_EQ(rig.Run(L"-auto -exit -quiet"), 0);
    rig.ExpectUpdated();
    EXPECT_TRUE(rig.BoxTexts().empty());
    // Both windows are gone and the player's volume is free again.
    EXPECT_TRUE(rig.Screen().Windows().empty());
    EXPECT_EQ(rig.scope.Pc().OpenHandleCount(), 1u);  // the single-instance lock lasts as long as the process
}

TEST(StartUp, TheModalMainDialogShowsTheVersionsRunsOnStartAndEndsOnClose) {
    StartRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    std::wstring current, upgrade, searchTitle;
    bool searchHidden = false;
    rig.user
        .Then([&](SimUi& ui, platform::Handle window) {
            const SimWindow* search = ui.FindByTemplate(CBvSearchDlg::kTemplateId);
            ASSERT_NE(search, nullptr);
            searchTitle = search->title;
            searchHidden = !search->visible;
            current = ui.Find(window)->Control(CBvDownloadDlg::kCurrentVersionId)->text;
            upgrade = ui.Find(window)->Control(CBvDownloadDlg::kUpgradeVersionId)->text;
            ui.Click(window, CBvDownloadDlg::kFormatId);  // unchecked: keep the data area
        })
        .Then(Click(CBvDownloadDlg::kStartId))
        .Then(Click(CBvDownloadDlg::kCloseId));
    EXPECT_EQ(rig.Run(L""), 0);
    EXPECT_EQ(rig.user.StepsLeft(), 0u);
    EXPECT_EQ(searchTitle, kSearchTitle);
    EXPECT_TRUE(searchHidden);
    EXPECT_EQ(current, L"000.009.003");
    EXPECT_EQ(upgrade, bvtest::Text(ComponentSet::Product(3)));
    rig.ExpectUpdated();
    EXPECT_TRUE(rig.Screen().Windows().empty());
}

TEST(StartUp, APlayerThatNeedsFormattingIsAnnouncedUnlessQuiet) {
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        StartRig rig;  // a new player: erased medium, no table
        if (!quiet) {
            rig.user.Then(Click(platform::kIdOk))    // the note that the player must be formatted
                .Then(Click(platform::kIdYes));      // Start: the warning before formatting
        }
        EXPECT_EQ(rig.Run(quiet ? L"-auto -exit -quiet" : L"-auto -exit"), 0);
        EXPECT_EQ(rig.user.StepsLeft(), 0u);
        const std::vector<sim::MessageBoxRecord>& boxes = rig.Screen().MessageBoxes();
        ASSERT_EQ(boxes.size(), quiet ? 0u : 2u);
        if (!quiet) {
            EXPECT_EQ(boxes[0].style & platform::kMbIconMask, platform::kMbIconInformation);
            EXPECT_EQ(boxes[0].owner, platform::kNullHandle);
            EXPECT_EQ(boxes[1].style & platform::kMbIconMask, platform::kMbIconQuestion);
        }
        rig.ExpectUpdated();
        EXPECT_TRUE(rig.JudgeExportedDataDrive().empty());
    }
}

TEST(StartUp, ABrickedPlayerIsRecoveredAndUpdatedInOneRun) {
    StartRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    rig.player.EnterRecoveryMode();
    std::vector<std::wstring> titles, messages;
    rig.user.WhilePumping([&](SimUi& ui) {
        const SimWindow* search = ui.FindByTemplate(CBvSearchDlg::kTemplateId);
        if (search == nullptr || !search->visible) return;
        const std::wstring message = search->Control(CBvSearchDlg::kMessageId)->text;
        if (messages.empty() || messages.back() != message) {
            messages.push_back(message);
            titles.push_back(search->title);
        }
    });
    EXPECT_EQ(rig.Run(L"-auto -exit -quiet"), 0);
    EXPECT_EQ(rig.player.BootedImage(), rig.files.images[2]);
    rig.ExpectUpdated();
    // The wait for the new drive: the searching look with the note that the player restarts.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), kRecoveryDone);
    EXPECT_EQ(titles.back(), kSearchTitle);
    EXPECT_TRUE(rig.BoxTexts().empty());
}

TEST(StartUp, CancelDuringTheSearchEndsTheLoop) {
    StartRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    rig.player.Unplug();
    int pumps = 0;
    rig.user.WhilePumping([&](SimUi& ui) {
        if (++pumps == 3) ui.Click(ui.FindByTemplate(CBvSearchDlg::kTemplateId)->handle, platform::kIdCancel);
    });
    EXPECT_EQ(rig.Run(L""), 0);
    EXPECT_GE(pumps, 3);
    EXPECT_TRUE(rig.Screen().Windows().empty());
    EXPECT_TRUE(rig.BoxTexts().empty());
    rig.player.Plug();
    rig.ExpectOld();
}

TEST(StartUp, CancelDuringTheWaitForTheNewDriveSkipsTheSettling) {
    StartRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    rig.player.EnterRecoveryMode();
    bool cancelled = false;
    uint64_t waitStarted = 0;
    rig.user.WhilePumping([&](SimUi& ui) {
        const SimWindow* search = ui.FindByTemplate(CBvSearchDlg::kTemplateId);
        if (cancelled || search->Control(CBvSearchDlg::kMessageId)->text != kRecoveryDone) return;
        cancelled = true;
        waitStarted = rig.Now();
        ui.Click(search->handle, platform::kIdCancel);
    });
    EXPECT_EQ(rig.Run(L"-auto -exit"), 0);
    ASSERT_TRUE(cancelled);
    // One poll of the drives, then straight out: no ten seconds of settling.
    EXPECT_EQ(rig.Now() - waitStarted, 500u);
    EXPECT_EQ(rig.Window(CBvDownloadDlg::kTemplateId), nullptr);
    EXPECT_EQ(rig.player.BootedImage(), rig.files.images[2]);
    rig.ExpectOld();
}

TEST(StartUp, NoNewDriveWithin120SecondsLeadsToANewSearch) {
    StartRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    rig.player.EnterRecoveryMode();
    bool unplugged = false, plugged = false;
    uint64_t waitStarted = 0, pluggedAt = 0;
    rig.user.WhilePumping([&](SimUi& ui) {
        const SimWindow* search = ui.FindByTemplate(CBvSearchDlg::kTemplateId);
        if (search == nullptr) return;
        if (!unplugged && search->Control(CBvSearchDlg::kMessageId)->text == kRecoveryDone) {
            unplugged = true;
            waitStarted = rig.Now();
            rig.player.Unplug();  // booting, but its cable comes out: no new drive letter
        }
        // Back only once the wait must have given up (after 121 s), so only a new search finds it.
        if (unplugged && !plugged && rig.Now() >= waitStarted + 121 * kSecond) {
            plugged = true;
            pluggedAt = rig.Now();
            rig.player.Plug();
        }
    });
    EXPECT_EQ(rig.Run(L"-auto -exit -quiet"), 0);
    ASSERT_TRUE(unplugged);
    ASSERT_TRUE(plugged);
    // The wait gave up at 121 s, without settling; the next pass found the player at once.
    EXPECT_EQ(pluggedAt - waitStarted, 121 * kSecond);
    rig.ExpectUpdated();
}

TEST(StartUp, AMissingLanguageModuleIsToldInTheProgramsOwnTextAndNothingIsLogged) {
    StartRig rig;
    rig.scope.Pc().SetLanguageModuleInstalled(L"bvmp0409.dll", false);
    std::wstring message, details;
    rig.user.Then([&](SimUi& ui, platform::Handle window) {
        const SimWindow* box = ui.Find(window);
        ASSERT_EQ(box->templateId, CBvMessageBox::kTemplateId);
        message = box->Control(CBvMessageBox::kMessageId)->text;
        details = box->Control(CBvMessageBox::kDetailsId)->text;
        ui.PressKey(window, sim::Key::kEnter);
    });
    EXPECT_EQ(rig.Run(L"-log start.log"), 61);
    EXPECT_EQ(message, L"Unable to load resource dll: bvmp0409.dll");
    EXPECT_FALSE(details.empty());
    EXPECT_FALSE(std::filesystem::exists("start.log"));
    EXPECT_TRUE(rig.trace.Commands().empty());
}

TEST(StartUp, AnUnsupportedUserLanguageGetsTheEnglishModuleAndTheBareLanguage9) {
    StartRig rig;
    rig.scope.Pc().SetUserLangId(0x0416);
    CBvUpdaterApp app;
    app.Run(L"-help");
    EXPECT_EQ(app.GetExitCode(), 0);
    EXPECT_EQ(app.GetTexts().GetUserLangId(), 9);
    ASSERT_EQ(rig.BoxTexts().size(), 1u);
    EXPECT_EQ(rig.BoxTexts()[0].rfind(L"Usage: BvUpdaterApp.exe [-auto]", 0), 0u);
}

TEST(StartUp, TheAdministratorCheckRunsOnWindows2000ButNotOnAnUnknownVersion) {
    {
        StartRig rig(sim::OsPreset::kWindows2000);
        rig.scope.Pc().SetAdministrator(false);
        EXPECT_EQ(rig.Run(L"-auto -exit"), -ERR_NOT_ADMIN);
        ASSERT_EQ(rig.Screen().MessageBoxes().size(), 1u);
        EXPECT_EQ(rig.Screen().MessageBoxes()[0].style & platform::kMbIconMask, platform::kMbIconHand);
        EXPECT_TRUE(rig.trace.Commands().empty());  // nothing touched the player
    }
    {
        StartRig rig(sim::OsPreset::kUnsupported);
        rig.scope.Pc().SetAdministrator(false);
        rig.PrepareOldPlayer(bvtest::kRoomyDrives);
        bool searched = false;
        rig.user.WhilePumping([&](SimUi& ui) {
            if (searched) return;
            searched = true;  // no transport serves this version: the search fails, unseen
            ui.Click(ui.FindByTemplate(CBvSearchDlg::kTemplateId)->handle, platform::kIdCancel);
        });
        EXPECT_EQ(rig.Run(L"-auto -exit"), 0);
        EXPECT_TRUE(searched);
        EXPECT_TRUE(rig.BoxTexts().empty());
    }
}

TEST(StartUp, HelpIsShownUnlessTheLogOptionIsBroken) {
    const struct {
        const wchar_t* switches;
        int exitCode;
        bool usage;
    } cases[] = {{L"-help", 0, true}, {L"-help -log", -ERR_LOG_FILE_NAME, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.switches, c.switches + std::wcslen(c.switches)));
        StartRig rig;
        rig.PrepareOldPlayer(bvtest::kRoomyDrives);
        EXPECT_EQ(rig.Run(c.switches), c.exitCode);
        ASSERT_EQ(rig.Screen().MessageBoxes().size(), 1u);
        const sim::MessageBoxRecord& box = rig.Screen().MessageBoxes()[0];
        EXPECT_EQ(box.text.rfind(L"Usage:", 0) == 0, c.usage);
        EXPECT_EQ(box.style & platform::kMbIconMask, c.usage ? platform::kMbIconInformation : platform::kMbIconHand);
        EXPECT_EQ(box.owner, platform::kNullHandle);
        EXPECT_TRUE(rig.trace.Commands().empty());  // ended before the search
    }
}

TEST(StartUp, ASecondInstanceBeforeAnyWindowIsToldTheProgramRuns) {
    StartRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    // The first instance holds the lock but has no window yet.
    ASSERT_NE(platform::Kernel().CreateMutex(false, kLockName), platform::kNullHandle);
    EXPECT_EQ(rig.Run(L"-auto -exit"), -ERR_ALREADY_RUNNING);
    ASSERT_EQ(rig.Screen().MessageBoxes().size(), 1u);
    EXPECT_TRUE(rig.trace.Commands().empty());
}

// A second start while the first instance shows `templateId` (minimised first): it finds the
// window by its title, restores it, brings it to the front and ends without a word.
struct SecondStart {
    void operator()(SimUi& ui, platform::Handle window) {
        ui.ShowWindow(window, platform::kSwMinimize);
        const size_t boxes = ui.MessageBoxes().size();
        CBvUpdaterApp second;
        second.Run(L"");
        exitCode = second.GetExitCode();
        restored = !ui.Find(window)->minimized && ui.Find(window)->visible;
        foreground = ui.ForegroundWindow() == window;
        silent = ui.MessageBoxes().size() == boxes;
        ran = true;
    }
    bool ran = false, restored = false, foreground = false, silent = false;
    int exitCode = -1;
};

TEST(StartUp, ASecondInstanceBringsTheFirstOnesSearchDialogToTheFront) {
    StartRig rig;
    rig.player.Unplug();
    SecondStart second;
    rig.user.WhilePumping([&](SimUi& ui) {
        const SimWindow* search = ui.FindByTemplate(CBvSearchDlg::kTemplateId);
        if (second.ran) return;
        second(ui, search->handle);
        ui.Click(search->handle, platform::kIdCancel);
    });
    EXPECT_EQ(rig.Run(L""), 0);
    ASSERT_TRUE(second.ran);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.restored);
    EXPECT_TRUE(second.foreground);
    EXPECT_TRUE(second.silent);
}

TEST(StartUp, ASecondInstanceBringsTheFirstOnesMainDialogToTheFront) {
    StartRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    SecondStart second;
    rig.user
        .Then([&](SimUi& ui, platform::Handle window) {
            EXPECT_EQ(ui.Find(window)->title, L"Update");
            second(ui, window);
        })
        .Then(Click(CBvDownloadDlg::kCloseId));
    EXPECT_EQ(rig.Run(L""), 0);
    ASSERT_TRUE(second.ran);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.restored);
    EXPECT_TRUE(second.foreground);
    EXPECT_TRUE(second.silent);
    rig.ExpectOld();
}

TEST(StartUp, AFailedRunEndsWithItsStatusAsTheExitCode) {
    StartRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    std::string error;
    ASSERT_TRUE(rig.player.SetFaultPlan("flip op=0xC0 fn=0x13 drive=3 byte=100 bit=2", &error)) << error;
    rig.user.Then(Click(platform::kIdOk));  // the box that tells the failure
    EXPECT_EQ(rig.Run(L"-auto -exit -quiet"), -ERR_VERIFY);
    ASSERT_EQ(rig.Screen().MessageBoxes().size(), 1u);
    EXPECT_EQ(rig.Screen().MessageBoxes()[0].style & platform::kMbIconMask, platform::kMbIconHand);
}

}  // namespace

// The log as the search loop and the run write it: stamped lines, text 103 on recovery, two
// lines for each failed pass, appended by every run, in the program's current directory.
struct LogRig : StartRig {
    // The program's current directory, C:\BvUpdater, is the test's own.
    LogRig() : folder(std::filesystem::current_path()) { std::filesystem::remove(folder / "run.log"); }

    std::vector<std::string> LogLines() {
        std::ifstream in(folder / "run.log", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            EXPECT_FALSE(line.empty() || line.back() != '\r') << "not ended by CR LF: " << line;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    static bool Stamped(const std::string& line) {
        return std::regex_search(line, std::regex("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d: "));
    }
    static size_t CountContaining(const std::vector<std::string>& lines, const std::string& text) {
        size_t count = 0;
        for (const std::string& line : lines) count += line.find(text) != std::string::npos;
        return count;
    }

    std::filesystem::path folder;
};

TEST(StartUpLog, EachFailedPassOfTheSearchWritesTwoStampedLines) {
    LogRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    rig.player.Unplug();
    int pumps = 0;
    rig.user.WhilePumping([&](SimUi& ui) {
        if (++pumps == 2) ui.Click(ui.FindByTemplate(CBvSearchDlg::kTemplateId)->handle, platform::kIdCancel);
    });
    EXPECT_EQ(rig.Run(L"-log run.log"), 0);
    const std::vector<std::string> lines = rig.LogLines();
    ASSERT_EQ(lines.size(), 4u) << "two passes, each with its search and its recovery search";
    for (const std::string& line : lines) EXPECT_TRUE(LogRig::Stamped(line)) << line;
    EXPECT_EQ(LogRig::CountContaining(lines, "The player was not found."), 2u);
    EXPECT_EQ(LogRig::CountContaining(lines, "The player in recovery mode could not be opened."), 2u);
}

TEST(StartUpLog, ARecoveredAndUpdatedPlayerIsLoggedAfterWhatTheFileHeld) {
    LogRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    rig.player.EnterRecoveryMode();
    {
        std::ofstream earlier(rig.folder / "run.log", std::ios::binary);
        earlier << "an earlier run's line\r\n";
    }
    EXPECT_EQ(rig.Run(L"-auto -exit -quiet -log run.log"), 0);
    rig.ExpectUpdated();
    const std::vector<std::string> lines = rig.LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "an earlier run's line");
    EXPECT_EQ(LogRig::CountContaining(lines, "A player in recovery mode was found. Its firmware is being restored"), 1u);
    // The run's own lines: its start, and the task texts as the main dialog reports them.
    EXPECT_EQ(LogRig::CountContaining(lines, "Firmware update started."), 1u);
    EXPECT_GE(LogRig::CountContaining(lines, "Verifying the firmware..."), 1u);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(LogRig::Stamped(lines[i])) << lines[i];
}

TEST(StartUpLog, ALogInAMissingFolderLeavesTheProgramRunning) {
    LogRig rig;
    rig.PrepareOldPlayer(bvtest::kRoomyDrives);
    EXPECT_EQ(rig.Run(L"-auto -exit -quiet -log nofolder\\run.log"), 0);
    rig.ExpectUpdated();
    EXPECT_FALSE(std::filesystem::exists(rig.folder / "nofolder"));
}
