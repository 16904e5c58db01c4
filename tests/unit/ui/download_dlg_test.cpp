// The main download dialog on the simulated screen, driven as a person would drive it, with
// the real engine and an emulated player prepared from raw bytes. What a run did is judged
// from the player's side: its drives' versions, and its data drive read back from its store
// for mtools and fsck.fat.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/updater.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "tests/fixtures/dialog_rig.h"
#include "tests/fixtures/player_disk.h"
#include "text/status_message.h"
#include "ui/about_dlg.h"
#include "ui/details_dlg.h"
#include "ui/download_dlg.h"

namespace {

using bvtest::DialogRig;
using bvtest::PlayerDisk;
using bvtest::Text;
using Dlg = CBvDownloadDlg;

constexpr uint64_t K = 1024;
// Drives too small for the USB Mass Storage image: the layout needs a format.
const std::vector<uint64_t> kSmallDrives = {64 * K, 64 * K, 64 * K, 64 * K};

const std::vector<uint8_t> kSettings(700, 0x5E);
const std::vector<uint8_t> kSong(9000, 0x33);

std::string Name(const std::string& prefix) {
    std::string name = prefix + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// The dialog as the screen shows it at one moment.
struct Seen {
    std::wstring title;
    std::map<int, std::wstring> texts;
    std::map<int, bool> enabled;
    bool checked = false;
    int overall = -1, overallUpper = -1, task = -1, taskUpper = -1;
    bool exists = false;
};

Seen Look(sim::SimUi& ui, platform::Handle handle) {
    Seen seen;
    const sim::SimWindow* window = ui.Find(handle);
    if (window == nullptr) return seen;
    seen.exists = !window->ended;
    seen.title = window->title;
    for (const sim::SimControl& c : window->controls) {
        seen.texts[c.id] = c.text;
        seen.enabled[c.id] = c.enabled;
    }
    seen.checked = window->Control(Dlg::kFormatId)->checked;
    seen.overall = window->Control(Dlg::kOverallBarId)->position;
    seen.overallUpper = window->Control(Dlg::kOverallBarId)->rangeUpper;
    seen.task = window->Control(Dlg::kTaskBarId)->position;
    seen.taskUpper = window->Control(Dlg::kTaskBarId)->rangeUpper;
    return seen;
}

// A message box as the user met it: the system's, or the program's box with details.
struct Box {
    uint16_t templateId = 0;
    std::wstring text;
    std::wstring details;
    uint32_t style = 0;
};

class DownloadDialog : public ::testing::Test {
protected:
    void SetUp() override { rig.files.Write(bvtest::kDialogImageSizes); }

    // The player with its old firmware and, on a partitioned FAT data drive, a song and the
    // settings file.
    void OldPlayer(const std::vector<uint64_t>& systemSizes, bool readOnlySettings = false) {
        ASSERT_TRUE(rig.PrepareOldPlayer(bvtest::StandardLayout(systemSizes)));
        ASSERT_EQ(disk.Format(rig.player), "");
        ASSERT_EQ(disk.Put("SONG.MP3", kSong), "");
        ASSERT_EQ(disk.Put("SETTINGS.DAT", kSettings, readOnlySettings), "");
        ASSERT_TRUE(disk.WriteTo(rig.player));
    }
    // As start-up leaves the engine before it opens the dialog.
    void FoundByStartUp() {
        const int32_t found = rig.engine.OpenPlayer();
        ASSERT_TRUE(found == ERR_OK || found == ERR_FORMAT_NEEDED) << found;
        rig.engine.ReleasePlayer();
    }

    // ---- the script of the person at the screen; each step is one wait of a modal window
    void Click(int id) {
        rig.user.Then([this, id](sim::SimUi& ui, platform::Handle window) {
            EXPECT_EQ(ui.Find(window)->templateId, Dlg::kTemplateId) << "not the main dialog waits for " << id;
            if (id == Dlg::kStartId) beforeStart = Look(ui, window);
            EXPECT_TRUE(ui.Click(window, id)) << id;
        });
    }
    void Press(sim::Key key) {
        rig.user.Then([key](sim::SimUi& ui, platform::Handle window) { EXPECT_TRUE(ui.PressKey(window, key)); });
    }
    // A question of text id answered Yes or No.
    void Answer(int32_t textId, int answer) {
        rig.user.Then([this, textId, answer](sim::SimUi& ui, platform::Handle box) {
            std::wstring question;
            rig.texts.GetText(textId, question, false);
            const sim::SimWindow* w = ui.Find(box);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->templateId, 0) << "no system box";
            EXPECT_EQ(w->Control(0xFFFF)->text, question);
            asked.push_back(textId);
            EXPECT_TRUE(ui.Click(box, answer));
        });
    }
    // A status box (the system's or the one with details), noted and closed with OK.
    void AcknowledgeBox() {
        rig.user.Then([this](sim::SimUi& ui, platform::Handle box) {
            const sim::SimWindow* w = ui.Find(box);
            ASSERT_NE(w, nullptr);
            Box seen;
            seen.templateId = w->templateId;
            if (w->templateId == 0) {
                seen.text = w->Control(0xFFFF)->text;
                seen.style = rig.Screen().MessageBoxes().back().style;
            } else {
                seen.text = w->Control(1001)->text;
                seen.details = w->Control(1010)->text;
            }
            boxes.push_back(seen);
            EXPECT_TRUE(ui.Click(box, platform::kIdOk));
        });
    }
    // A look at the main dialog when it waits again, then a click (Close by default).
    void LookThen(Seen& seen, int id = Dlg::kCloseId) {
        rig.user.Then([&seen, id](sim::SimUi& ui, platform::Handle window) {
            EXPECT_EQ(ui.Find(window)->templateId, Dlg::kTemplateId);
            seen = Look(ui, window);
            EXPECT_TRUE(ui.Click(window, id)) << id;
        });
    }

    // The dialog as start-up runs it: its CBvProgress part the engine's sink, modal or not.
    // Once the run's first task shows, the screen is looked at and duringRun acts.
    void Watch(CBvDownloadDlg& dialog) {
        rig.engine.SetProgress(&dialog);
        rig.user.WhilePumping([this, &dialog](sim::SimUi& ui) {
            if (!dialog.IsActive() || runSeen.exists || ui.GetItemText(dialog.GetHandle(), Dlg::kTaskTextId).empty())
                return;
            runSeen = Look(ui, dialog.GetHandle());
            if (duringRun) duringRun(ui, dialog.GetHandle());
        });
    }
    intptr_t RunModal() {
        CBvDownloadDlg dialog(&rig.engine, platform::kNullHandle);
        dialog.SetModal(1);
        Watch(dialog);
        const intptr_t result = dialog.DoModal();
        Unwatch();
        return result;
    }
    void Unwatch() {
        rig.user.WhilePumping(nullptr);
        rig.engine.SetProgress(nullptr);
        EXPECT_EQ(rig.user.StepsLeft(), 0u) << "the dialog waited less often than the script expected";
        EXPECT_EQ(rig.Screen().WaitCursorDepth(), 0);
    }

    // The component versions the player holds now, by component.
    std::vector<std::wstring> PlayerComponentVersions() {
        std::vector<std::wstring> versions;
        for (int index = 1; index <= 4; ++index)
            for (const sim::DriveView& d : rig.player.Drives())
                if (d.type == 1 && d.tag == bvtest::ComponentSet::Tag(index))
                    versions.push_back(Text({d.componentVersion[0], d.componentVersion[1], d.componentVersion[2]}));
        return versions;
    }
    static std::vector<std::wstring> NewVersions() {
        std::vector<std::wstring> versions;
        for (int index = 1; index <= 4; ++index) versions.push_back(Text(bvtest::ComponentSet::Component(index)));
        return versions;
    }
    // The standard layout numbers component 1's drive 0 and components 2 to 4 drives 2 to 4.
    static std::vector<std::wstring> OldVersions() {
        return {Text(bvtest::OldComponent(0)), Text(bvtest::OldComponent(2)), Text(bvtest::OldComponent(3)),
                Text(bvtest::OldComponent(4))};
    }
    std::wstring TaskText(int code) {
        std::wstring text;
        rig.texts.GetTaskText(code, text, false);
        return text;
    }

    DialogRig rig{Name("download")};
    PlayerDisk disk{Name("download") + ".img", true};
    std::function<void(sim::SimUi&, platform::Handle)> duringRun;
    Seen beforeStart, runSeen;
    std::vector<int32_t> asked;
    std::vector<Box> boxes;
};

// ---------------------------------------------------------------- before a run

TEST_F(DownloadDialog, InitialisationShowsTheVersionsAndTheProductTexts) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    Seen initial;
    rig.user.Then([&initial](sim::SimUi& ui, platform::Handle window) {
        initial = Look(ui, window);
        const sim::SimWindow* w = ui.Find(window);
        ASSERT_EQ(w->systemMenu.size(), 2u);
        EXPECT_EQ(w->systemMenu[1].command, 0x10u);
        EXPECT_EQ(w->systemMenu[1].text, L"&About Update");
        EXPECT_EQ(sim::SimUi::IconSize(w->smallIcon), 16);
        EXPECT_TRUE(ui.Click(window, Dlg::kCloseId));
    });
    CBvDownloadDlg dialog(&rig.engine, platform::kNullHandle);
    dialog.SetModal(1);
    EXPECT_EQ(dialog.DoModal(), platform::kIdOk);

    EXPECT_EQ(initial.title, L"Update");
    const std::map<int, std::wstring> texts = {
        {Dlg::kVersionGroupId, L"Version"},          {Dlg::kCurrentLabelId, L"Current firmware version"},
        {Dlg::kUpgradeLabelId, L"New firmware version"}, {Dlg::kDetailsId, L"Show details"},
        {Dlg::kOptionsGroupId, L"Download options"}, {Dlg::kFormatId, L"Format data area"},
        {Dlg::kStartId, L"Start"},                   {Dlg::kCloseId, L"Close"},
        {Dlg::kCurrentVersionId, Text(bvtest::OldProduct(3))},
        {Dlg::kUpgradeVersionId, Text(bvtest::ComponentSet::Product(3))},
        {Dlg::kTaskTextId, L""},
    };
    for (const auto& t : texts) EXPECT_EQ(initial.texts.at(t.first), t.second) << t.first;
    EXPECT_TRUE(initial.enabled.at(Dlg::kStartId));
    EXPECT_TRUE(initial.checked);  // this product formats by default
    EXPECT_EQ(initial.overallUpper, 20);
    EXPECT_TRUE(rig.Screen().ShellNotifications().empty());
}

TEST_F(DownloadDialog, CheckingTheBoxAsksUncheckingDoesNot) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    Seen afterNo, afterYes, afterUncheck;
    Click(Dlg::kFormatId);  // unchecks: no question
    rig.user.Then([&afterUncheck](sim::SimUi& ui, platform::Handle window) {
        afterUncheck = Look(ui, window);
        EXPECT_TRUE(ui.Click(window, Dlg::kFormatId));  // checks: the question
    });
    Answer(162, platform::kIdNo);
    rig.user.Then([&afterNo](sim::SimUi& ui, platform::Handle window) {
        afterNo = Look(ui, window);
        EXPECT_TRUE(ui.Click(window, Dlg::kFormatId));
    });
    Answer(162, platform::kIdYes);
    LookThen(afterYes);
    CBvDownloadDlg dialog(&rig.engine, platform::kNullHandle);
    dialog.SetModal(1);
    dialog.DoModal();
    EXPECT_FALSE(afterUncheck.checked);
    EXPECT_FALSE(afterNo.checked);
    EXPECT_TRUE(afterYes.checked);
    EXPECT_EQ(asked, (std::vector<int32_t>{162, 162}));
}

// Reports before Begin and after End change only the stored fields.
TEST_F(DownloadDialog, AnInactiveSinkMovesNothing) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    CBvDownloadDlg dialog(&rig.engine, platform::kNullHandle);
    ASSERT_TRUE(dialog.Create());
    const Seen before = Look(rig.Screen(), dialog.GetHandle());
    dialog.SetTotalTasks(5);
    dialog.BeginTask(2, 3);
    dialog.BeginIndexedTask(6, 1, 3);
    dialog.Step(1);
    dialog.StepTotal();
    dialog.BeginTask('0', 1);
    const Seen after = Look(rig.Screen(), dialog.GetHandle());
    EXPECT_EQ(after.overall, before.overall);
    EXPECT_EQ(after.overallUpper, before.overallUpper);
    EXPECT_EQ(after.task, before.task);
    EXPECT_EQ(after.taskUpper, before.taskUpper);
    EXPECT_EQ(after.texts.at(Dlg::kTaskTextId), L"");
}

TEST_F(DownloadDialog, TaskCodesNameTheirTask) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    CBvDownloadDlg dialog(&rig.engine, platform::kNullHandle);
    ASSERT_TRUE(dialog.Create());
    ASSERT_EQ(dialog.Begin(), ERR_OK);
    const struct {
        int kind, total, index;
        const wchar_t* text;
    } cases[] = {
        {6, 1, 3, L"Erasing Player..."},
        {6, 1, 259, L"Erasing Player..."},  // the index is taken modulo 256
        {5, 2, 7, L"Verifying the firmware..."},
        {1, 1, 0, L""},
        {6, 1, 0, L""},
        {17, 1, 0, L""},
        {33, 1, 0, L""},
        {50, 1, 0, L""},
    };
    for (const auto& c : cases) {
        dialog.BeginIndexedTask(c.kind, c.total, c.index);
        const Seen seen = Look(rig.Screen(), dialog.GetHandle());
        EXPECT_EQ(seen.texts.at(Dlg::kTaskTextId), c.text) << c.kind << "/" << c.index;
        EXPECT_EQ(seen.taskUpper, c.total);
        EXPECT_EQ(seen.task, 0);
    }
    dialog.End();
}

// ---------------------------------------------------------------- Start and the runs

TEST_F(DownloadDialog, UpdateKeepingTheDataAreaDeletesTheSettingsFileAfterwards) {
    OldPlayer(bvtest::kDialogRoomyDrives, true);  // a read-only settings file goes as well
    FoundByStartUp();
    rig.app.logEnabled = true;
    Seen after;
    Click(Dlg::kFormatId);  // unchecked: no question
    Click(Dlg::kStartId);
    LookThen(after);
    EXPECT_EQ(RunModal(), platform::kIdOk);

    // While it ran: controls disabled, the bars moving.
    EXPECT_FALSE(beforeStart.checked);
    for (int id : {Dlg::kFormatId, Dlg::kStartId, Dlg::kDetailsId, Dlg::kCloseId}) EXPECT_FALSE(runSeen.enabled.at(id)) << id;
    EXPECT_EQ(runSeen.overallUpper, 14);  // the tasks of an update that keeps the data area
    // Afterwards: the success task, the overall bar full, the box checked again, the new version.
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(after.texts.at(Dlg::kTaskTextId), TaskText('1'));
    EXPECT_EQ(after.overall, 14);
    EXPECT_EQ(after.overallUpper, 14);
    EXPECT_TRUE(after.checked);
    for (int id : {Dlg::kFormatId, Dlg::kStartId, Dlg::kDetailsId, Dlg::kCloseId}) EXPECT_TRUE(after.enabled.at(id)) << id;
    EXPECT_EQ(after.texts.at(Dlg::kCurrentVersionId), Text(bvtest::ComponentSet::Product(3)));

    // The player: new firmware, the song kept, the settings file gone, the volume clean.
    EXPECT_EQ(PlayerComponentVersions(), NewVersions());
    ASSERT_TRUE(disk.ReadFrom(rig.player));
    EXPECT_EQ(disk.Fsck(), "");
    std::vector<uint8_t> song;
    EXPECT_TRUE(disk.Get("SONG.MP3", &song));
    EXPECT_EQ(song, kSong);
    EXPECT_EQ(disk.Listing().find("SETTINGS"), std::string::npos) << disk.Listing();

    // The shell heard that the medium went and came back.
    const auto& notes = rig.Screen().ShellNotifications();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].event, 0x40);
    EXPECT_EQ(notes[1].event, 0x41020);
    for (const auto& note : notes) {
        EXPECT_EQ(note.flags, 0x1005u);
        EXPECT_EQ(note.path, L"E:\\");
    }
    // The log: the start, each task, the result (text 108 for success) and the final task.
    ASSERT_GE(rig.app.log.size(), 4u);
    EXPECT_EQ(rig.app.log.front(), L"Firmware update started.");
    std::wstring success;
    rig.texts.GetStatusText(ERR_OK, success, true);
    EXPECT_EQ(rig.app.log[rig.app.log.size() - 2], success);
    EXPECT_EQ(rig.app.log.back(), TaskText('1'));
    EXPECT_NE(std::find(rig.app.log.begin(), rig.app.log.end(), TaskText(5)), rig.app.log.end());
}

TEST_F(DownloadDialog, CheckedBoxWithQuietFormatsWithoutAsking) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    rig.app.quiet = true;
    Seen after;
    Click(Dlg::kStartId);
    LookThen(after);
    EXPECT_EQ(RunModal(), platform::kIdOk);
    EXPECT_TRUE(beforeStart.checked);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(runSeen.overallUpper, 29);  // the tasks of an update with format
    EXPECT_EQ(after.overall, 29);
    EXPECT_EQ(after.texts.at(Dlg::kTaskTextId), TaskText('1'));
    EXPECT_EQ(PlayerComponentVersions(), NewVersions());
    // The data drive holds a fresh volume of the updater's own making: nothing of the old files.
    ASSERT_TRUE(disk.ReadFrom(rig.player));
    EXPECT_EQ(disk.Fsck(), "");
    const std::string listing = disk.Listing();
    EXPECT_EQ(listing.find("SONG"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("SETTINGS"), std::string::npos) << listing;
}

TEST_F(DownloadDialog, CheckedBoxAnsweredNoRunsNothing) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    rig.app.logEnabled = true;
    Seen after;
    Click(Dlg::kStartId);
    Answer(631, platform::kIdNo);
    LookThen(after);
    EXPECT_EQ(RunModal(), platform::kIdOk);
    EXPECT_EQ(asked, (std::vector<int32_t>{631}));
    EXPECT_FALSE(runSeen.exists);
    EXPECT_TRUE(rig.Screen().ShellNotifications().empty());
    EXPECT_TRUE(rig.app.log.empty());
    EXPECT_EQ(PlayerComponentVersions(), OldVersions());
    EXPECT_TRUE(after.enabled.at(Dlg::kStartId));
}

// The box unchecked on a player whose drives cannot take the new firmware: quiet formats,
// question 161 asks, and No writes nothing and still ends as a success.
struct LayoutCase {
    const char* what;
    bool quiet;
    int answer;  // to question 161; 0: not asked
    bool formats;
};
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.what; }

class LayoutNeedsFormat : public DownloadDialog, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutNeedsFormat, QuietOrTheUserDecides) {
    const LayoutCase& c = GetParam();
    OldPlayer(kSmallDrives);
    FoundByStartUp();
    rig.app.quiet = c.quiet;
    Seen after;
    Click(Dlg::kFormatId);
    Click(Dlg::kStartId);
    if (c.answer != 0) Answer(161, c.answer);
    LookThen(after);
    EXPECT_EQ(RunModal(), platform::kIdOk);

    EXPECT_FALSE(beforeStart.checked);
    EXPECT_EQ(asked, c.answer != 0 ? std::vector<int32_t>{161} : std::vector<int32_t>{});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(after.texts.at(Dlg::kTaskTextId), TaskText('1'));
    EXPECT_EQ(after.overall, after.overallUpper);
    EXPECT_TRUE(after.checked);  // checked again after any run
    ASSERT_TRUE(disk.ReadFrom(rig.player));
    std::vector<uint8_t> settings;
    if (c.formats) {
        EXPECT_TRUE(runSeen.checked);  // the run checked the box
        EXPECT_EQ(runSeen.overallUpper, 29);
        EXPECT_EQ(PlayerComponentVersions(), NewVersions());
        EXPECT_FALSE(disk.Get("SETTINGS.DAT", &settings));
    } else {
        // Nothing written: the old firmware, the old files, settings file included.
        EXPECT_EQ(PlayerComponentVersions(), OldVersions());
        EXPECT_TRUE(disk.Get("SETTINGS.DAT", &settings));
        EXPECT_EQ(settings, kSettings);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutNeedsFormat,
                         ::testing::Values(LayoutCase{"quiet", true, 0, true},
                                           LayoutCase{"answered_yes", false, platform::kIdYes, true},
                                           LayoutCase{"answered_no", false, platform::kIdNo, false}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.what); });

// Esc and the close box are ignored while the run is active; afterwards they close the dialog.
TEST_F(DownloadDialog, EscAndTheCloseBoxDuringAndAfterARun) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    rig.app.quiet = true;
    bool pressed = false;
    duringRun = [&pressed](sim::SimUi& ui, platform::Handle dialog) {
        pressed = ui.PressKey(dialog, sim::Key::kEscape) && ui.PressCloseBox(dialog);
    };
    Seen after;
    Click(Dlg::kStartId);
    rig.user.Then([&after](sim::SimUi& ui, platform::Handle window) {
        after = Look(ui, window);
        EXPECT_TRUE(ui.PressCloseBox(window));
    });
    EXPECT_EQ(RunModal(), platform::kIdCancel);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(after.exists);  // the run went to its end
    EXPECT_EQ(after.texts.at(Dlg::kTaskTextId), TaskText('1'));
    EXPECT_EQ(PlayerComponentVersions(), NewVersions());
}

TEST_F(DownloadDialog, EscClosesAnIdleDialog) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    Press(sim::Key::kEscape);
    CBvDownloadDlg dialog(&rig.engine, platform::kNullHandle);
    dialog.SetModal(1);
    EXPECT_EQ(dialog.DoModal(), platform::kIdCancel);
}

TEST_F(DownloadDialog, FailedRunLeavesTheOverallBarFullAndTheSettingsFile) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    ASSERT_TRUE(rig.player.SetFaultPlan("fail op=0xC1 fn=0x23 nth=2 code=0x0501", nullptr));
    Seen after;
    Click(Dlg::kFormatId);
    Click(Dlg::kStartId);
    AcknowledgeBox();
    LookThen(after);
    EXPECT_EQ(RunModal(), platform::kIdOk);
    ASSERT_EQ(boxes.size(), 1u);
    std::wstring message, details;
    ComposeStatusMessage(rig.texts, ERR_SCSI_COMMAND, message, details, false);
    EXPECT_EQ(boxes[0].text, message);
    EXPECT_EQ(after.texts.at(Dlg::kTaskTextId), TaskText('0'));
    EXPECT_EQ(after.overall, after.overallUpper);
    EXPECT_TRUE(after.checked);
    ASSERT_TRUE(disk.ReadFrom(rig.player));
    std::vector<uint8_t> settings;
    EXPECT_TRUE(disk.Get("SETTINGS.DAT", &settings));
}

// A settings file that cannot be deleted (a folder of that name) is reported with the system's
// reason; the run still counts as a success.
TEST_F(DownloadDialog, SettingsFileThatCannotBeDeleted) {
    ASSERT_TRUE(rig.PrepareOldPlayer(bvtest::StandardLayout(bvtest::kDialogRoomyDrives)));
    ASSERT_EQ(disk.Format(rig.player), "");
    ASSERT_TRUE(bvtest::Shell("mmd -i " + disk.Volume() + " ::/SETTINGS.DAT").Ok());
    ASSERT_TRUE(disk.WriteTo(rig.player));
    FoundByStartUp();
    Seen after;
    Click(Dlg::kFormatId);
    Click(Dlg::kStartId);
    AcknowledgeBox();
    LookThen(after);
    EXPECT_EQ(RunModal(), platform::kIdOk);
    ASSERT_EQ(boxes.size(), 1u);
    std::wstring text, denied;
    rig.texts.GetStatusText(ERR_SETTINGS_DELETE, text, false);
    EXPECT_EQ(boxes[0].text, text);
    platform::Resources().FormatSystemMessage(platform::kErrorAccessDenied, 0, denied);
    EXPECT_NE(boxes[0].details.find(denied), std::wstring::npos) << std::string(boxes[0].details.begin(), boxes[0].details.end());
    EXPECT_EQ(rig.engine.GetErrorRecord()->GetStatus(), ERR_SETTINGS_DELETE);
    EXPECT_EQ(rig.engine.GetErrorRecord()->GetSystemError(), platform::kErrorAccessDenied);
    EXPECT_EQ(after.texts.at(Dlg::kTaskTextId), TaskText('1'));
    EXPECT_EQ(PlayerComponentVersions(), NewVersions());
}

// The player gone when Start or Show details looks for it: the warnings of their own.
TEST_F(DownloadDialog, PlayerLostAtStart) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    rig.app.quiet = true;
    Seen after;
    rig.user.Then([this](sim::SimUi& ui, platform::Handle window) {
        rig.player.Unplug();
        EXPECT_TRUE(ui.Click(window, Dlg::kStartId));
    });
    AcknowledgeBox();
    LookThen(after);
    EXPECT_EQ(RunModal(), platform::kIdOk);
    ASSERT_EQ(boxes.size(), 1u);
    std::wstring lost;
    rig.texts.GetStatusText(ERR_PLAYER_LOST_START, lost, false);
    EXPECT_EQ(boxes[0].text, lost);
    EXPECT_EQ(boxes[0].style & platform::kMbIconMask, platform::kMbIconExclamation);
    EXPECT_FALSE(runSeen.exists);
    EXPECT_TRUE(rig.Screen().ShellNotifications().empty());
    for (int id : {Dlg::kFormatId, Dlg::kStartId, Dlg::kDetailsId, Dlg::kCloseId}) EXPECT_TRUE(after.enabled.at(id)) << id;
}

TEST_F(DownloadDialog, PlayerLostAtShowDetailsStillShowsTheDetails) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    bool detailsShown = false;
    rig.user.Then([this](sim::SimUi& ui, platform::Handle window) {
        rig.player.Unplug();
        EXPECT_TRUE(ui.Click(window, Dlg::kDetailsId));
    });
    AcknowledgeBox();
    rig.user.Then([&detailsShown](sim::SimUi& ui, platform::Handle window) {
        detailsShown = ui.Find(window)->templateId == CBvDetailsDlg::kTemplateId;
        // The upgrade versions come from the files, player or not.
        EXPECT_EQ(ui.Find(window)->Control(CBvDetailsDlg::kRows[0].upgradeVersion)->text,
                  Text(bvtest::ComponentSet::Component(1)));
        EXPECT_TRUE(ui.Click(window, platform::kIdOk));
    });
    Click(Dlg::kCloseId);
    CBvDownloadDlg dialog(&rig.engine, platform::kNullHandle);
    dialog.SetModal(1);
    EXPECT_EQ(dialog.DoModal(), platform::kIdOk);
    ASSERT_EQ(boxes.size(), 1u);
    std::wstring lost;
    rig.texts.GetStatusText(ERR_PLAYER_LOST_DETAILS, lost, false);
    EXPECT_EQ(boxes[0].text, lost);
    EXPECT_EQ(boxes[0].style & platform::kMbIconMask, platform::kMbIconExclamation);
    EXPECT_TRUE(detailsShown);
}

// Automatic mode: modeless, Start called at once; with exit-when-done the window goes after
// the run and, as the main window, ends the message loop.
TEST_F(DownloadDialog, AutomaticRunWithExitWhenDone) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    rig.app.quiet = true;
    rig.app.exitWhenDone = true;
    CBvDownloadDlg dialog(&rig.engine, platform::kNullHandle);
    rig.app.SetMainWindow(&dialog);
    Watch(dialog);
    ASSERT_TRUE(dialog.Create());
    dialog.OnStart();
    Unwatch();
    EXPECT_TRUE(runSeen.exists);
    EXPECT_EQ(dialog.GetHandle(), platform::kNullHandle);
    EXPECT_TRUE(rig.Screen().QuitPosted());
    EXPECT_EQ(PlayerComponentVersions(), NewVersions());
}

TEST_F(DownloadDialog, ModalRunWithExitWhenDoneEndsWithOk) {
    OldPlayer(bvtest::kDialogRoomyDrives);
    FoundByStartUp();
    rig.app.quiet = true;
    rig.app.exitWhenDone = true;
    Click(Dlg::kStartId);
    EXPECT_EQ(RunModal(), platform::kIdOk);
    EXPECT_TRUE(runSeen.exists);
}

}  // namespace
