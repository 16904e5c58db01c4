#pragma once
// The simulated PC's screen: the window toolkit's seam without a display. Dialogs are window
// objects built from the generated templates (sim/pc/dialog_templates.h), measured with the
// fixed metrics of sim/pc/screen_metrics.h. Whoever sits at the screen is a UiUser: a test
// that presses buttons and reads the windows, or the terminal face that draws them and turns
// keys into the same clicks.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace sim {

class SimUi;

// The person at the simulated screen.
class UiUser {
public:
    virtual ~UiUser() = default;
    // A modal window waits for input: act on the screen (Click, PressKey, ...) and return
    // true, or return false when no input will come; the window then ends with -1.
    virtual bool Act(SimUi& ui, platform::Handle window) = 0;
    // The program processes waiting messages: act now if input is ready, without waiting.
    virtual void Poll(SimUi& /*ui*/) {}
    // Something on the screen changed.
    virtual void Changed(SimUi& /*ui*/) {}
};

enum class ControlKind : uint8_t {
    kPushButton,
    kCheckBox,
    kGroupBox,
    kText,
    kIcon,
    kFrame,
    kEdit,
    kProgressBar,
    kAnimation,
    kOther,
};

struct SimControl {
    int id = 0;
    ControlKind kind = ControlKind::kOther;
    uint32_t style = 0;
    bool isDefault = false;   // the default push button
    platform::Rect rect;      // client coordinates of its dialog
    std::wstring text;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    int rangeLower = 0;       // progress bars: Windows' defaults
    int rangeUpper = 100;
    int step = 10;
    int position = 0;
    uint16_t clip = 0;        // animation: the open clip, 0 none
    bool playing = false;
    int playFrom = 0, playTo = 0, playRepeat = 0;
    platform::Handle icon = platform::kNullHandle;
};

struct SimMenuItem {
    uint32_t command = 0;     // 0 for a separator
    std::wstring text;
};

struct PaintedIcon {
    int x = 0;
    int y = 0;
    platform::Handle icon = platform::kNullHandle;
};

struct SimWindow {
    platform::Handle handle = platform::kNullHandle;
    uint16_t templateId = 0;  // 0: a system message box
    uint32_t style = 0;
    std::wstring title;
    platform::Rect rect;      // screen coordinates, frame and caption included
    platform::Handle parent = platform::kNullHandle;
    platform::IDialogEvents* events = nullptr;
    bool modal = false;
    bool ended = false;
    intptr_t result = 0;
    bool visible = false;
    bool enabled = true;      // false while a modal window it owns runs
    bool minimized = false;
    std::vector<SimControl> controls;
    std::vector<SimMenuItem> systemMenu;  // items appended to the system menu
    platform::Handle bigIcon = platform::kNullHandle;
    platform::Handle smallIcon = platform::kNullHandle;
    bool iconBackgroundErased = false;
    std::vector<PaintedIcon> paintedIcons;

    SimControl* Control(int id);
    const SimControl* Control(int id) const;
    bool HasCaption() const;
    bool HasSystemMenu() const;
    platform::Point ClientOrigin() const;  // screen coordinates
};

struct MessageBoxRecord {
    platform::Handle owner = platform::kNullHandle;
    std::wstring text;
    std::wstring caption;
    uint32_t style = 0;
    int answer = 0;
};

struct ShellNotification {
    int32_t event = 0;
    uint32_t flags = 0;
    std::wstring path;
};

enum class Key { kEnter, kEscape };

class SimUi final : public platform::IUi {
public:
    SimUi();
    ~SimUi() override;
    SimUi(const SimUi&) = delete;
    SimUi& operator=(const SimUi&) = delete;

    // ---- set-up
    // Not owned; null: nobody at the screen (modal windows then end at once with -1).
    void SetUser(UiUser* user) { m_user = user; }
    UiUser* User() const { return m_user; }
    void SetScreenSize(int width, int height);
    // The program's animation clips (128 unless changed).
    void SetProgramClip(uint16_t id, bool present);

    // ---- what a person does; false when it cannot be done now (no such window or control,
    // hidden, disabled, or behind a modal window)
    bool Click(platform::Handle dialog, int id);
    bool PressKey(platform::Handle dialog, Key key);
    bool PressCloseBox(platform::Handle dialog);
    bool ChooseSystemMenuItem(platform::Handle dialog, uint32_t command);
    // The window repaints (WM_PAINT): its handler, or default painting.
    void Paint(platform::Handle window);
    platform::Handle DragIcon(platform::Handle window);

    // ---- what a person sees
    // Every window, oldest first (the last one is on top).
    std::vector<const SimWindow*> Windows() const;
    const SimWindow* Find(platform::Handle window) const;
    // The newest window built from this template, or null.
    const SimWindow* FindByTemplate(uint16_t templateId) const;
    // The newest visible window that takes input, or null.
    const SimWindow* ActiveWindow() const;
    // Is the control shown: its own flag, its window's, and inside the window's client area?
    bool IsShown(const SimWindow& window, const SimControl& control) const;
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return m_messageBoxes; }
    const std::vector<ShellNotification>& ShellNotifications() const { return m_shellNotifications; }
    int WaitCursorDepth() const { return m_waitCursor; }
    platform::Handle FocusWindow() const { return m_focus; }
    platform::Handle ForegroundWindow() const { return m_foreground; }
    bool CommonControlsInitialised() const { return m_commonControls; }
    bool QuitPosted() const;
    // The size of an icon handle the PC gave out (program and system icons).
    static int IconSize(platform::Handle icon);

    // ---- platform::IUi
    platform::Handle CreateDialog(uint16_t templateId, platform::Handle parent,
                                  platform::IDialogEvents* events) override;
    intptr_t RunModalDialog(uint16_t templateId, platform::Handle parent,
                            platform::IDialogEvents* events) override;
    bool EndDialog(platform::Handle dialog, intptr_t result) override;
    bool DestroyWindow(platform::Handle window) override;

    std::wstring GetWindowText(platform::Handle window) override;
    void SetWindowText(platform::Handle window, const std::wstring& text) override;
    void ShowWindow(platform::Handle window, int command) override;
    bool IsWindowVisible(platform::Handle window) override;
    bool IsMinimized(platform::Handle window) override;
    void SetForegroundWindow(platform::Handle window) override;
    void SetFocus(platform::Handle window) override;
    platform::Rect GetWindowRect(platform::Handle window) override;
    void MoveWindow(platform::Handle window, const platform::Rect& screenRect) override;
    platform::Rect GetClientRect(platform::Handle window) override;
    platform::Point ClientToScreen(platform::Handle window, platform::Point point) override;
    void SetWindowIcon(platform::Handle window, platform::Handle icon, bool big) override;
    bool HasSystemMenu(platform::Handle window) override;
    void AppendSystemMenuSeparator(platform::Handle window) override;
    void AppendSystemMenuItem(platform::Handle window, uint32_t command, const std::wstring& text) override;

    std::wstring GetItemText(platform::Handle dialog, int id) override;
    void SetItemText(platform::Handle dialog, int id, const std::wstring& text) override;
    void EnableItem(platform::Handle dialog, int id, bool enable) override;
    bool IsItemEnabled(platform::Handle dialog, int id) override;
    void ShowItem(platform::Handle dialog, int id, bool show) override;
    bool IsItemVisible(platform::Handle dialog, int id) override;
    platform::Rect GetItemRect(platform::Handle dialog, int id) override;
    void MoveItem(platform::Handle dialog, int id, const platform::Rect& clientRect) override;
    void SetCheck(platform::Handle dialog, int id, bool checked) override;
    bool GetCheck(platform::Handle dialog, int id) override;
    void SetProgressRange(platform::Handle dialog, int id, int lower, int upper) override;
    void SetProgressStep(platform::Handle dialog, int id, int step) override;
    void SetProgressPos(platform::Handle dialog, int id, int position) override;
    void StepProgress(platform::Handle dialog, int id) override;
    int GetProgressPos(platform::Handle dialog, int id) override;
    bool OpenAnimation(platform::Handle dialog, int id, uint16_t clipId) override;
    bool PlayAnimation(platform::Handle dialog, int id, int from, int to, int repeat) override;
    void StopAnimation(platform::Handle dialog, int id) override;
    void SetItemIcon(platform::Handle dialog, int id, platform::Handle icon) override;

    platform::Size MeasureText(platform::Handle window, const std::wstring& text) override;
    platform::Size MeasureTabbedText(platform::Handle window, const std::wstring& text) override;
    int GetSystemMetric(platform::SystemMetric metric) override;
    platform::Handle LoadSystemIcon(platform::SystemIcon icon) override;
    platform::Handle BeginPaint(platform::Handle window) override;
    void EndPaint(platform::Handle window, platform::Handle paintDc) override;
    void EraseIconBackground(platform::Handle window, platform::Handle paintDc) override;
    void DrawIcon(platform::Handle paintDc, int x, int y, platform::Handle icon) override;

    int MessageBox(platform::Handle owner, const std::wstring& text, const std::wstring& caption,
                   uint32_t style) override;

    bool PeekMessage() override;
    bool PumpMessage() override;
    void PostQuitMessage(int exitCode) override;

    void InitCommonControls() override { m_commonControls = true; }
    void BeginWaitCursor() override { ++m_waitCursor; }
    void EndWaitCursor() override;
    void ShellChangeNotify(int32_t event, uint32_t flags, const std::wstring& path) override;

private:
    struct Message {
        enum class Kind : uint8_t { kClick, kCommand, kSysCommand, kQuit };
        Kind kind;
        platform::Handle window;
        uint32_t value;  // control id, command or exit code
    };
    class SystemMessageBox;

    SimWindow* Window(platform::Handle window);
    SimControl* Control(platform::Handle dialog, int id);
    // Builds the window of a template; null when there is no such template.
    SimWindow* Build(uint16_t templateId, platform::Handle parent, platform::IDialogEvents* events);
    SimWindow* AddWindow(std::unique_ptr<SimWindow> window);
    intptr_t RunModal(SimWindow& window);
    bool TakesInput(const SimWindow& window) const;
    bool Post(Message message);
    void Dispatch(const Message& message);
    void DefaultSysCommand(SimWindow& window, uint32_t command);
    void Changed();

    UiUser* m_user = nullptr;
    int m_screenWidth = 1024;
    int m_screenHeight = 768;
    std::set<uint16_t> m_clips = {128};
    std::vector<std::unique_ptr<SimWindow>> m_windows;  // oldest first
    platform::Handle m_nextHandle = 0x10010;
    std::deque<Message> m_queue;
    std::vector<MessageBoxRecord> m_messageBoxes;
    std::vector<ShellNotification> m_shellNotifications;
    int m_waitCursor = 0;
    bool m_commonControls = false;
    bool m_notifying = false;
    platform::Handle m_focus = platform::kNullHandle;
    platform::Handle m_foreground = platform::kNullHandle;
};

}  // namespace sim
