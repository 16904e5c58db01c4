// The search dialog on the simulated screen: its three looks, Cancel that only asks start-up
// to stop, its bar as the recovery download's sink, the About item and the minimised icon.
#include <gtest/gtest.h>

#include <string>

#include "sim/pc/screen_metrics.h"
#include "tests/fixtures/dialog_rig.h"
#include "ui/about_dlg.h"
#include "ui/search_dlg.h"

namespace {

using sim::SimControl;
using sim::SimWindow;

// Each test gets a fresh rig named "search" and a dialog that SetUp has already created; Window
// and Control dereference what the screen finds without a check, so they rely on that window and
// control existing.
class SearchDialog : public ::testing::Test {
protected:
    // The ASSERT ends the test here if Create fails, before any helper can dereference a window
    // the screen does not have.
    void SetUp() override { ASSERT_TRUE(dialog.Create()); }
    const SimWindow& Window() { return *rig.Screen().Find(dialog.GetHandle()); }
    const SimControl& Control(int id) { return *Window().Control(id); }
    // Visibility is asked of the simulated screen with both the window and the control, not read
    // from the control's own fields.
    bool Shown(int id) { return rig.Screen().IsShown(Window(), Control(id)); }
    // The messages the dialog was sent, handled as start-up's loop would.
    void Pump() { rig.app.PumpMessages(); }

    // The rig is declared before the dialog, so it is constructed first and destroyed last; the
    // dialog never outlives the screen it was created on.
    bvtest::DialogRig rig{"search"};
    CBvSearchDlg dialog;
};

// Checks the state right after Create: the searching look loops clip 128 from frame 0 to -1 with
// repeat -1, the bar is hidden, and the window is visible and active.
TEST_F(SearchDialog, SearchingLookAfterItsInitialisation) {
    EXPECT_EQ(Window().title, L"Searching for the player - Update...");
    EXPECT_EQ(Control(CBvSearchDlg::kMessageId).text,
              L"Searching for the player. Please connect the player to the computer with the USB cable and switch it on.");
    EXPECT_EQ(Control(platform::kIdCancel).text, L"Cancel");
    const SimControl& animation = Control(CBvSearchDlg::kAnimationId);
    EXPECT_EQ(animation.clip, 128);
    EXPECT_TRUE(animation.playing);
    EXPECT_EQ(animation.playFrom, 0);
    EXPECT_EQ(animation.playTo, -1);
    EXPECT_EQ(animation.playRepeat, -1);
    EXPECT_TRUE(Shown(CBvSearchDlg::kAnimationId));
    EXPECT_FALSE(Shown(CBvSearchDlg::kProgressId));
    EXPECT_TRUE(Window().visible);
    EXPECT_TRUE(dialog.IsActive());

    // The system menu ends with exactly two added items: a separator with command 0 and the About
    // item, whose command 0x10 is the one chosen in AboutItemOpensTheAboutBox.
    ASSERT_EQ(Window().systemMenu.size(), 2u);
    EXPECT_EQ(Window().systemMenu[0].command, 0u);  // the separator
    EXPECT_EQ(Window().systemMenu[1].command, 0x10u);
    EXPECT_EQ(Window().systemMenu[1].text, L"&About Update");
    // The big and small icon are one 16-pixel handle, and the minimised painting below draws this
    // same handle.
    EXPECT_NE(Window().bigIcon, platform::kNullHandle);
    EXPECT_EQ(Window().bigIcon, Window().smallIcon);
    EXPECT_EQ(sim::SimUi::IconSize(Window().bigIcon), 16);
}

// The looks switch in both directions, and each switch stops or starts the animation along with
// swapping which control is shown.
TEST_F(SearchDialog, RecoveryAndProgressLooks) {
    dialog.ShowRecovery();
    EXPECT_EQ(Window().title, L"Restoring the player - Update...");
    EXPECT_EQ(Control(CBvSearchDlg::kMessageId).text,
              L"A player in recovery mode was found. Its firmware is being restored; please do not disconnect the "
              L"player.");
    EXPECT_FALSE(Control(CBvSearchDlg::kAnimationId).playing);
    EXPECT_FALSE(Shown(CBvSearchDlg::kAnimationId));
    EXPECT_TRUE(Shown(CBvSearchDlg::kProgressId));

    dialog.ShowSearching();
    EXPECT_EQ(Window().title, L"Searching for the player - Update...");
    EXPECT_TRUE(Control(CBvSearchDlg::kAnimationId).playing);
    EXPECT_TRUE(Shown(CBvSearchDlg::kAnimationId));
    EXPECT_FALSE(Shown(CBvSearchDlg::kProgressId));

    // The message is set before ShowProgressBar and survives it; the title also stays the
    // searching one, so ShowProgressBar changes only the animation and the bar.
    dialog.SetMessage(L"The firmware was restored.");
    dialog.ShowProgressBar();
    EXPECT_EQ(Window().title, L"Searching for the player - Update...");
    EXPECT_EQ(Control(CBvSearchDlg::kMessageId).text, L"The firmware was restored.");
    EXPECT_FALSE(Control(CBvSearchDlg::kAnimationId).playing);
    EXPECT_FALSE(Shown(CBvSearchDlg::kAnimationId));
    EXPECT_TRUE(Shown(CBvSearchDlg::kProgressId));
}

// Each way of cancelling must set only the application's done flag; the dialog stays present,
// visible and not ended.
TEST_F(SearchDialog, CancelOnlyAsksTheSearchToStop) {
    const struct {
        const char* way;
        bool (*press)(sim::SimUi&, platform::Handle);
    } ways[] = {
        {"Cancel button", [](sim::SimUi& ui, platform::Handle h) { return ui.Click(h, platform::kIdCancel); }},
        {"Esc", [](sim::SimUi& ui, platform::Handle h) { return ui.PressKey(h, sim::Key::kEscape); }},
        {"close box", [](sim::SimUi& ui, platform::Handle h) { return ui.PressCloseBox(h); }},
    };
    for (const auto& way : ways) {
        // The flag is cleared before each way, so a way that sets nothing cannot pass on the flag
        // left by the previous one.
        rig.app.done = false;
        ASSERT_TRUE(way.press(rig.Screen(), dialog.GetHandle())) << way.way;
        // The flag is checked only after the pump, as start-up's loop would handle the dialog's
        // request.
        Pump();
        EXPECT_TRUE(rig.app.done) << way.way;
        ASSERT_NE(rig.Screen().Find(dialog.GetHandle()), nullptr) << way.way;
        EXPECT_TRUE(Window().visible) << way.way;
        EXPECT_FALSE(Window().ended) << way.way;
    }
}

// Three steps of 1 followed by a step of 0 leave the position at 3, so a step of 0 moves nothing.
TEST_F(SearchDialog, BarFollowsTheRecoveryStepsAndKeepsItsPosition) {
    dialog.ShowRecovery();
    const SimControl& bar = Control(CBvSearchDlg::kProgressId);
    dialog.BeginTask(1, 10);
    for (int i = 0; i < 3; ++i) dialog.Step(1);
    dialog.Step(0);
    EXPECT_EQ(bar.position, 3);
    EXPECT_EQ(bar.rangeUpper, 10);
    // A second task starts where the first left the bar.
    dialog.BeginTask(7, 40);
    // Only the upper range changes; the task's first argument, 7, never appears as the bar's
    // position.
    EXPECT_EQ(bar.rangeUpper, 40);
    EXPECT_EQ(bar.position, 3);
    dialog.Step(1);
    EXPECT_EQ(bar.position, 4);
    // What the main dialog shows is nothing to this one.
    dialog.SetTotalTasks(9);
    dialog.BeginIndexedTask(6, 1, 3);
    dialog.StepTotal();
    EXPECT_EQ(bar.rangeUpper, 40);
    EXPECT_EQ(bar.position, 4);
    EXPECT_EQ(Window().title, L"Restoring the player - Update...");

    // Once inactive, reports move nothing.
    dialog.End();
    // After End, BeginTask and Step leave the range at 40 and the position at 4.
    dialog.BeginTask(1, 5);
    dialog.Step(1);
    EXPECT_EQ(bar.rangeUpper, 40);
    EXPECT_EQ(bar.position, 4);
}

// The scripted step runs while the About box waits: it records the box's template, parent and
// title, then closes it with OK.
TEST_F(SearchDialog, AboutItemOpensTheAboutBox) {
    std::wstring aboutTitle;
    rig.user.Then([&](sim::SimUi& ui, platform::Handle box) {
        const SimWindow* about = ui.Find(box);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->templateId, CBvAboutDlg::kTemplateId);
        EXPECT_EQ(about->parent, dialog.GetHandle());
        aboutTitle = about->title;
        EXPECT_TRUE(ui.Click(box, platform::kIdOk));
    });
    // The item is chosen by the same command 0x10 that the menu check above found.
    ASSERT_TRUE(rig.Screen().ChooseSystemMenuItem(dialog.GetHandle(), 0x10));
    Pump();
    EXPECT_EQ(aboutTitle, L"About Update");
    // No steps left proves the scripted step ran, so the checks inside it were really made.
    EXPECT_EQ(rig.user.StepsLeft(), 0u);
    EXPECT_EQ(rig.Screen().FindByTemplate(CBvAboutDlg::kTemplateId), nullptr);  // closed again
}

// While not minimised, painting draws no icon; once minimised, the icon is centred with the odd
// pixel going right and down. For a client 5 pixels wider than the icon, x = (5 + 1) / 2 = 3.
TEST_F(SearchDialog, MinimisedItPaintsItsIconCentred) {
    rig.Screen().Paint(dialog.GetHandle());
    EXPECT_TRUE(Window().paintedIcons.empty());  // default painting

    dialog.ShowWindow(platform::kSwMinimize);
    rig.Screen().Paint(dialog.GetHandle());
    EXPECT_TRUE(Window().iconBackgroundErased);
    ASSERT_EQ(Window().paintedIcons.size(), 1u);
    const platform::Rect client = rig.Screen().GetClientRect(dialog.GetHandle());
    EXPECT_EQ(Window().paintedIcons[0].x, (client.Width() - sim::kIconSize + 1) / 2);
    EXPECT_EQ(Window().paintedIcons[0].y, (client.Height() - sim::kIconSize + 1) / 2);
    EXPECT_EQ(Window().paintedIcons[0].icon, Window().bigIcon);
    // The drag image of the minimised window is the same big icon.
    EXPECT_EQ(rig.Screen().DragIcon(dialog.GetHandle()), Window().bigIcon);
}

}  // namespace
