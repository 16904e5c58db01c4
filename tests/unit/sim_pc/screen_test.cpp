// The simulated screen with the toolkit's dialog objects on it: windows built from the
// generated templates, what a person can and cannot do to them, modal and modeless runs, the
// quit message, and the controls' own behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/tk/application.h"
#include "platform/tk/controls.h"
#include "platform/tk/dialog.h"
#include "sim/pc/sim_pc.h"
#include "tests/fixtures/scripted_user.h"

namespace {

using platform::Rect;

// A dialog that notes what it hears.
class NotingDialog : public tk::Dialog {
public:
    // Passes the template number and the optional owner straight to tk::Dialog; no window exists
    // until Create or DoModal runs.
    NotingDialog(uint16_t templateId, platform::Handle parent = platform::kNullHandle)
        : tk::Dialog(templateId, parent) {}

    // Every id that reaches OnCommand, in arrival order, so a test can see which queued clicks
    // have been delivered so far.
    std::vector<int> commands;
    std::vector<uint32_t> sysCommands;
    int cancels = 0;
    // When set, OnCancel still counts the cancel but skips the base call, so the dialog stays open
    // and a later Esc or close box can reach the same window.
    bool ignoreCancel = false;
    bool destroyed = false;
    // What OnQueryDragIcon hands back; the screen's DragIcon is expected to return exactly this
    // value.
    platform::Handle dragIcon = 0x1234;

protected:
    bool OnCommand(int id) override {
        commands.push_back(id);
        return tk::Dialog::OnCommand(id);
    }
    void OnCancel() override {
        ++cancels;
        if (!ignoreCancel) tk::Dialog::OnCancel();
    }
    // Records every command but claims only the About item. The low four bits are masked off
    // before comparing, and any other command returns false so the system acts on it, as it does
    // when minimising in the system-menu test.
    bool OnSysCommand(uint32_t command) override {
        sysCommands.push_back(command);
        return (command & 0xFFF0) == 0x10;  // the About item
    }
    platform::Handle OnQueryDragIcon() override { return dragIcon; }
    void OnDestroyed() override { destroyed = true; }
};

// Each test gets a fresh simulated PC, with access to its screen and a scripted user acting on it.
class ScreenTest : public ::testing::Test {
protected:
    sim::SimUi& Screen() { return m_scope.Pc().Screen(); }

    // Declared before m_user so the PC exists when the scripted user is built against its screen;
    // members are initialised in declaration order.
    sim::ScopedPc m_scope;
    // Steps queued with Then run when a window waits for a person; a modal run or message box with
    // no step left ends unanswered.
    bvtest::ScriptedUser m_user{m_scope.Pc().Screen()};
};

TEST_F(ScreenTest, DialogsAreBuiltFromTheTemplatesInPixels) {
    NotingDialog dialog(102);
    ASSERT_TRUE(dialog.Create());
    const sim::SimWindow* window = Screen().Find(dialog.GetHandle());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, L"Firmware Download");
    EXPECT_TRUE(window->visible);  // WS_VISIBLE in the template
    EXPECT_EQ(window->controls.size(), 13u);
    // 208 x 232 units: 312 x 377 pixels of client area, a frame of 3 and a caption of 19.
    EXPECT_EQ(window->rect, (Rect{0, 0, 318, 402}));
    // The figures come from factors of 1.5 across and 1.625 down: 208 x 1.5 = 312 and 232 x 1.625
    // = 377. The outer rect adds 3 + 3 across and 3 + 19 + 3 down, giving 318 x 402.
    EXPECT_EQ(dialog.GetClientRect(), (Rect{0, 0, 312, 377}));
    // Start: 95,211 50x14 units.
    EXPECT_EQ(dialog.GetItemRect(1012), (Rect{143, 343, 218, 366}));
    EXPECT_FALSE(dialog.IsItemEnabled(1012));       // disabled in the template
    EXPECT_TRUE(dialog.IsItemEnabled(1));
    EXPECT_FALSE(dialog.IsItemEnabled(1015));       // the version fields take no input
    EXPECT_EQ(dialog.GetItemText(1008), L"Format Data Area");
    EXPECT_EQ(window->Control(1011)->kind, sim::ControlKind::kProgressBar);
    EXPECT_EQ(window->Control(1018)->kind, sim::ControlKind::kGroupBox);
    EXPECT_EQ(window->Control(1008)->kind, sim::ControlKind::kCheckBox);
    EXPECT_TRUE(window->Control(1)->isDefault);
    EXPECT_TRUE(dialog.HasSystemMenu());

    NotingDialog box(139);
    ASSERT_TRUE(box.Create());
    EXPECT_FALSE(box.IsWindowVisible());  // not visible in its template
    EXPECT_FALSE(box.HasSystemMenu());
    EXPECT_EQ(Screen().Find(box.GetHandle())->Control(1013)->kind, sim::ControlKind::kFrame);
    EXPECT_EQ(Screen().Find(box.GetHandle())->Control(1000)->kind, sim::ControlKind::kIcon);

    NotingDialog search(129);
    ASSERT_TRUE(search.Create());
    EXPECT_EQ(Screen().Find(search.GetHandle())->Control(1012)->kind, sim::ControlKind::kAnimation);

    // A number with no template behind it: Create fails, and DoModal returns -1 instead of
    // running.
    NotingDialog missing(999);
    EXPECT_FALSE(missing.Create());
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(ScreenTest, APersonCanOnlyUseWhatIsShownAndEnabled) {
    NotingDialog dialog(102);
    ASSERT_TRUE(dialog.Create());
    const platform::Handle h = dialog.GetHandle();
    EXPECT_FALSE(Screen().Click(h, 1012));   // Start: disabled
    EXPECT_FALSE(Screen().Click(h, 1010));   // a label is not a button
    // An id with no control at all is refused too.
    EXPECT_FALSE(Screen().Click(h, 4242));
    // Enabling Start and hiding 1017 change what Click accepts at once, without any message being
    // pumped.
    dialog.EnableItem(1012, true);
    dialog.ShowItem(1017, false);
    EXPECT_FALSE(Screen().Click(h, 1017));
    // A click is only queued: commands stays empty until PumpMessage delivers one message to the
    // dialog.
    EXPECT_TRUE(Screen().Click(h, 1012));
    ASSERT_TRUE(platform::Ui().PumpMessage());
    EXPECT_EQ(dialog.commands, std::vector<int>{1012});

    // The auto check box turns before its click is told.
    EXPECT_TRUE(Screen().Click(h, 1008));
    ASSERT_TRUE(platform::Ui().PumpMessage());
    // A temporary tk::Button over the dialog and id reads the check state that the click left.
    EXPECT_TRUE(tk::Button(dialog, 1008).GetCheck());

    // Once the window is hidden, neither a click nor a key reaches it, even on the enabled OK
    // button.
    dialog.ShowWindow(platform::kSwHide);
    EXPECT_FALSE(Screen().Click(h, 1));
    EXPECT_FALSE(Screen().PressKey(h, sim::Key::kEscape));
}

TEST_F(ScreenTest, EscAndTheCloseBoxCancelOnlyWhereWindowsWould) {
    NotingDialog dialog(102);
    // Keeps the dialog alive after the first cancel, so the close box can be tried on the same
    // window.
    dialog.ignoreCancel = true;
    ASSERT_TRUE(dialog.Create());
    const platform::Handle h = dialog.GetHandle();
    EXPECT_TRUE(Screen().PressKey(h, sim::Key::kEscape));
    EXPECT_TRUE(Screen().PressCloseBox(h));
    while (platform::Ui().PeekMessage()) ASSERT_TRUE(platform::Ui().PumpMessage());
    // Both Esc and the close box end in OnCancel, but only the close box also arrives as a system
    // command, so sysCommands holds one entry.
    EXPECT_EQ(dialog.cancels, 2);
    EXPECT_EQ(dialog.sysCommands, std::vector<uint32_t>{0xF060});

    // A box without system menu has no close box.
    NotingDialog box(139);
    ASSERT_TRUE(box.Create());
    // This box starts hidden, so it is shown first; otherwise the press would fail for that reason
    // and not for the missing close box.
    box.ShowWindow(platform::kSwShow);
    EXPECT_FALSE(Screen().PressCloseBox(box.GetHandle()));

    // The close box of a dialog whose Cancel button is disabled does nothing.
    NotingDialog search(129);
    ASSERT_TRUE(search.Create());
    search.EnableItem(platform::kIdCancel, false);
    // The press itself is accepted; the disabled Cancel button is what keeps OnCancel from
    // running.
    EXPECT_TRUE(Screen().PressCloseBox(search.GetHandle()));
    while (platform::Ui().PeekMessage()) ASSERT_TRUE(platform::Ui().PumpMessage());
    EXPECT_EQ(search.cancels, 0);
}

TEST_F(ScreenTest, SystemMenuItemsGoToTheDialogAndTheRestToTheSystem) {
    NotingDialog dialog(102);
    ASSERT_TRUE(dialog.Create());
    // Only the appended entries are recorded, so the menu holds the separator at index 0 and the
    // item at index 1.
    dialog.AppendSystemMenuSeparator();
    dialog.AppendSystemMenuItem(0x10, L"&About Update");
    const sim::SimWindow* window = Screen().Find(dialog.GetHandle());
    ASSERT_EQ(window->systemMenu.size(), 2u);
    EXPECT_EQ(window->systemMenu[1].command, 0x10u);
    EXPECT_EQ(window->systemMenu[1].text, L"&About Update");
    EXPECT_TRUE(Screen().ChooseSystemMenuItem(dialog.GetHandle(), 0x10));
    EXPECT_TRUE(Screen().ChooseSystemMenuItem(dialog.GetHandle(), 0xF020));  // minimise: the system's
    while (platform::Ui().PeekMessage()) ASSERT_TRUE(platform::Ui().PumpMessage());
    // Both commands reach the dialog in the order chosen. It claims 0x10 and returns false for the
    // other, so the system minimises the window, as IsIconic confirms.
    EXPECT_EQ(dialog.sysCommands, (std::vector<uint32_t>{0x10, 0xF020}));
    EXPECT_TRUE(dialog.IsIconic());
    // The screen asks the dialog through OnQueryDragIcon and gets the dragIcon field.
    EXPECT_EQ(Screen().DragIcon(dialog.GetHandle()), 0x1234u);
}

TEST_F(ScreenTest, ModalRunEndsWithItsResultAndFreesItsOwner) {
    NotingDialog owner(102);
    ASSERT_TRUE(owner.Create());
    NotingDialog details(130, owner.GetHandle());
    // Runs once the modal window is up and is given its handle; a failing EXPECT inside the step
    // is reported against this test.
    m_user.Then([&](sim::SimUi& ui, platform::Handle window) {
        EXPECT_FALSE(ui.Find(owner.GetHandle())->enabled);  // behind the modal window
        EXPECT_FALSE(ui.Click(owner.GetHandle(), 1));
        EXPECT_EQ(ui.ActiveWindow()->handle, window);
        EXPECT_TRUE(ui.PressKey(window, sim::Key::kEnter));  // the default button: OK
    });
    // DoModal returns the id of the button that ended it: Enter pressed the default button, which
    // is OK.
    EXPECT_EQ(details.DoModal(), platform::kIdOk);
    EXPECT_TRUE(details.destroyed);
    // After the run the dialog has been destroyed, its handle is back to null, and the owner it
    // disabled is enabled again.
    EXPECT_EQ(details.GetHandle(), platform::kNullHandle);
    EXPECT_TRUE(Screen().Find(owner.GetHandle())->enabled);
    // Nobody at the screen: the run ends with -1 rather than waiting for ever.
    EXPECT_EQ(details.DoModal(), -1);
}

TEST_F(ScreenTest, QuitEndsTheModalLoopAndStaysForTheLoopAroundIt) {
    NotingDialog details(130);
    // Posts a quit while the modal loop runs; the loop ends on it and leaves it in the queue.
    m_user.Then([](sim::SimUi& ui, platform::Handle) { ui.PostQuitMessage(0); });
    details.DoModal();
    EXPECT_TRUE(details.destroyed);
    EXPECT_TRUE(Screen().QuitPosted());
    // The quit is still waiting: PeekMessage sees it and PumpMessage returns false for it, which
    // is how an outer loop knows to stop.
    EXPECT_TRUE(platform::Ui().PeekMessage());
    EXPECT_FALSE(platform::Ui().PumpMessage());
}

TEST_F(ScreenTest, DestroyingTheMainWindowEndsTheApplicationsLoop) {
    class App : public tk::Application {
    public:
        NotingDialog main{102};
        int idleCalls = 0;

    protected:
        bool InitInstance() override {
            // The common controls are initialised before the main window is created; the test
            // checks this at the end through CommonControlsInitialised.
            InitCommonControls();
            if (!main.Create()) return false;
            SetMainWindow(&main);
            return true;
        }
        // count < 2 asks for more idle time at counts 0 and 1 and stops at 2, so the loop calls
        // this three times before it waits on the queue.
        bool OnIdle(long count) override {
            ++idleCalls;
            return count < 2;
        }
    } app;
    // The application is current as soon as it is constructed, before Run.
    EXPECT_EQ(tk::Application::Current(), &app);
    // The person closes the window; the application's loop sees the quit message and ends.
    m_user.Then([&](sim::SimUi&, platform::Handle) { app.main.DestroyWindow(); });
    app.Run(L"-q");
    EXPECT_EQ(app.GetCommandLineText(), L"-q");
    EXPECT_TRUE(app.main.destroyed);
    EXPECT_EQ(app.GetMainWindow(), nullptr);
    EXPECT_EQ(app.idleCalls, 3);  // counts 0, 1, 2 before the queue was waited on
    EXPECT_TRUE(Screen().CommonControlsInitialised());
}

TEST_F(ScreenTest, ControlsBehaveAsTheirWindowsKindsDo) {
    NotingDialog dialog(102);
    ASSERT_TRUE(dialog.Create());
    // A new bar reads 0 before any range is set.
    tk::ProgressBar bar(dialog, 1014);
    EXPECT_EQ(bar.GetPos(), 0);
    bar.SetRange(0, 20);
    bar.SetStep(1);
    // Five steps of 1 from 0 give 5.
    for (int i = 0; i < 5; ++i) bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 5);
    bar.SetPos(25);  // beyond the range: the upper end
    EXPECT_EQ(bar.GetPos(), 20);
    bar.StepIt();    // past the end: over again from the start
    // A step from 20 would reach 21, past the upper end of 20, so the bar starts over and lands on
    // 1.
    EXPECT_EQ(bar.GetPos(), 1);

    NotingDialog search(129);
    ASSERT_TRUE(search.Create());
    tk::Animation clip(search, 1012);
    // Opening clip 128 succeeds; Play with 0, -1, -1 sets the control's playing flag, and Stop
    // clears it.
    EXPECT_TRUE(clip.Open(128));
    EXPECT_TRUE(clip.Play(0, -1, -1));
    EXPECT_TRUE(Screen().Find(search.GetHandle())->Control(1012)->playing);
    clip.Stop();
    EXPECT_FALSE(Screen().Find(search.GetHandle())->Control(1012)->playing);
    // A clip the PC does not have fails to open, and a Play after the failed open fails as well.
    EXPECT_FALSE(clip.Open(127));
    EXPECT_FALSE(clip.Play(0, -1, -1));

    // An icon static takes its icon's size.
    NotingDialog about(100);
    ASSERT_TRUE(about.Create());
    tk::IconStatic icon(about, 1005);
    // 6 x 1.5 = 9 and 23 x 1.625 = 37.375 gives 37; the size is 20 x 1.5 = 30 by 20 x 1.625 =
    // 32.5, which gives 33, so the rect ends at 39,70.
    EXPECT_EQ(icon.GetRect(), (Rect{9, 37, 39, 70}));  // 6,23 20x20 units
    icon.SetIcon(platform::Resources().LoadProgramIcon(135, 32));
    // The 32-pixel icon keeps the top-left corner at 9,37 and makes the rect 32 x 32, ending at
    // 41,69.
    EXPECT_EQ(icon.GetRect(), (Rect{9, 37, 41, 69}));
}

TEST_F(ScreenTest, SystemMessageBoxesAnswerWithTheirButtonsAndEsc) {
    platform::IUi& ui = platform::Ui();
    // Esc on a box with only OK answers OK.
    m_user.Then([](sim::SimUi& s, platform::Handle box) { EXPECT_TRUE(s.PressKey(box, sim::Key::kEscape)); });
    EXPECT_EQ(ui.MessageBox(platform::kNullHandle, L"Note", L"Information", platform::kMbIconInformation),
              platform::kIdOk);
    // Esc does not answer Yes or No.
    m_user.Then([](sim::SimUi& s, platform::Handle box) { EXPECT_TRUE(s.PressKey(box, sim::Key::kEscape)); })
        .Then([](sim::SimUi& s, platform::Handle box) { EXPECT_TRUE(s.Click(box, platform::kIdNo)); });
    // The first step's Esc is accepted as a key press but gives no answer, so the second step's
    // click on No decides the box.
    EXPECT_EQ(ui.MessageBox(platform::kNullHandle, L"Sure?", L"Option", platform::kMbYesNo | platform::kMbIconQuestion),
              platform::kIdNo);
    EXPECT_EQ(ui.MessageBox(platform::kNullHandle, L"Nobody", L"", platform::kMbOk), 0);  // nobody answered
    // Every box is recorded with its answer, the unanswered one included, and none is left among
    // the windows.
    ASSERT_EQ(Screen().MessageBoxes().size(), 3u);
    EXPECT_EQ(Screen().MessageBoxes()[1].answer, platform::kIdNo);
    EXPECT_TRUE(Screen().Windows().empty());
}

TEST_F(ScreenTest, PaintingAndTheRestOfTheServicesAreOnRecord) {
    class Minimised : public NotingDialog {
    public:
        Minimised() : NotingDialog(102) {}

    protected:
        // Draws between BeginPaint and EndPaint through the Ui service; the screen records the
        // erase and each drawn icon on the window.
        bool OnPaint() override {
            platform::IUi& ui = platform::Ui();
            const platform::Handle dc = ui.BeginPaint(GetHandle());
            ui.EraseIconBackground(GetHandle(), dc);
            ui.DrawIcon(dc, 3, 4, 0x99);
            ui.EndPaint(GetHandle(), dc);
            return true;
        }
    } dialog;
    ASSERT_TRUE(dialog.Create());
    // Painting takes effect without any message being pumped; the record is checked straight
    // after.
    Screen().Paint(dialog.GetHandle());
    const sim::SimWindow* window = Screen().Find(dialog.GetHandle());
    EXPECT_TRUE(window->iconBackgroundErased);
    ASSERT_EQ(window->paintedIcons.size(), 1u);
    EXPECT_EQ(window->paintedIcons[0].x, 3);
    EXPECT_EQ(window->paintedIcons[0].icon, 0x99u);

    dialog.BeginWaitCursor();
    dialog.BeginWaitCursor();
    dialog.EndWaitCursor();
    // Wait cursors nest: two begins and one end leave a depth of 1.
    EXPECT_EQ(Screen().WaitCursorDepth(), 1);
    platform::Ui().ShellChangeNotify(platform::kShcneMediaRemoved, platform::kShcnfPathW | platform::kShcnfFlush, L"E:\\");
    ASSERT_EQ(Screen().ShellNotifications().size(), 1u);
    // The recorded flags are the two flags passed, ORed together.
    EXPECT_EQ(Screen().ShellNotifications()[0].flags, 0x1005u);
    EXPECT_EQ(Screen().ShellNotifications()[0].path, L"E:\\");
    EXPECT_EQ(platform::Ui().GetSystemMetric(platform::SystemMetric::kScreenWidth), 1024);
    // Each narrow character measures 6 pixels and the wide one 12: 5 x 6 + 12 = 42.
    EXPECT_EQ(dialog.MeasureText(L"Wide \u5B57").cx, 5 * 6 + 12);
}

}  // namespace
