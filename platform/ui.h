#pragma once
// The window toolkit's seam: dialogs built from the program's templates, their controls by id,
// system message boxes, text measuring in a window's font and the message pump. Windows are
// opaque handles; the object behind a dialog hears of its events through IDialogEvents. The
// Win32 face shows real dialogs, the simulated PC builds window objects from the same templates.
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int cx = 0;
    int cy = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

// Command ids that dialogs share with the system (IDOK ... IDNO).
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// System message box styles (MB_...).
constexpr uint32_t kMbOk = 0x00;
constexpr uint32_t kMbYesNo = 0x04;
constexpr uint32_t kMbIconHand = 0x10;
constexpr uint32_t kMbIconQuestion = 0x20;
constexpr uint32_t kMbIconExclamation = 0x30;
constexpr uint32_t kMbIconInformation = 0x40;
constexpr uint32_t kMbButtonMask = 0x0F;
constexpr uint32_t kMbIconMask = 0xF0;

// ShowWindow commands (SW_...).
constexpr int kSwHide = 0;
constexpr int kSwShowNormal = 1;
constexpr int kSwMinimize = 6;
constexpr int kSwShow = 5;
constexpr int kSwRestore = 9;

// Shell change notification (SHChangeNotify) events and flags.
constexpr int32_t kShcneMediaInserted = 0x20;
constexpr int32_t kShcneMediaRemoved = 0x40;
constexpr int32_t kShcneUpdateDir = 0x1000;
constexpr int32_t kShcneFreeSpace = 0x40000;
constexpr uint32_t kShcnfPathW = 0x0005;
constexpr uint32_t kShcnfFlush = 0x1000;

enum class SystemIcon { kHand, kQuestion, kExclamation, kInformation };
enum class SystemMetric { kScreenWidth, kScreenHeight, kIconWidth, kIconHeight };

// What a dialog's window tells the object behind it. Each call comes on the UI thread.
class IDialogEvents {
public:
    virtual ~IDialogEvents() = default;

    // The window exists with its controls and is not shown yet; true lets the system give
    // the focus to the first control.
    virtual bool OnInitDialog(Handle window) = 0;
    // A button clicked, a menu item, Enter (the default button) or Esc and the close box
    // (kIdCancel); true when handled.
    virtual bool OnCommand(int id) = 0;
    // A system-menu command; false leaves it to the system.
    virtual bool OnSysCommand(uint32_t command) = 0;
    // The window needs painting; false leaves it to the default dialog painting.
    virtual bool OnPaint() = 0;
    // The icon to show while a minimised window is dragged (null: the system's).
    virtual Handle OnQueryDragIcon() = 0;
    // The window is gone; no call follows.
    virtual void OnDestroyed() = 0;
};

class IUi {
public:
    virtual ~IUi() = default;

    // ---- dialogs from the program's templates
    // Modeless: null on failure. The window is shown if its template says so.
    virtual Handle CreateDialog(uint16_t templateId, Handle parent, IDialogEvents* events) = 0;
    // Modal: runs until EndDialog and returns its result; -1 when the dialog cannot be run.
    virtual intptr_t RunModalDialog(uint16_t templateId, Handle parent, IDialogEvents* events) = 0;
    virtual bool EndDialog(Handle dialog, intptr_t result) = 0;
    virtual bool DestroyWindow(Handle window) = 0;

    // ---- windows
    virtual std::wstring GetWindowText(Handle window) = 0;
    virtual void SetWindowText(Handle window, const std::wstring& text) = 0;
    virtual void ShowWindow(Handle window, int command) = 0;
    virtual bool IsWindowVisible(Handle window) = 0;
    virtual bool IsMinimized(Handle window) = 0;
    virtual void SetForegroundWindow(Handle window) = 0;
    virtual void SetFocus(Handle window) = 0;
    // Screen coordinates.
    virtual Rect GetWindowRect(Handle window) = 0;
    virtual void MoveWindow(Handle window, const Rect& screenRect) = 0;
    // Client coordinates (left and top are 0).
    virtual Rect GetClientRect(Handle window) = 0;
    virtual Point ClientToScreen(Handle window, Point point) = 0;
    virtual void SetWindowIcon(Handle window, Handle icon, bool big) = 0;
    virtual bool HasSystemMenu(Handle window) = 0;
    virtual void AppendSystemMenuSeparator(Handle window) = 0;
    virtual void AppendSystemMenuItem(Handle window, uint32_t command, const std::wstring& text) = 0;

    // ---- controls of a dialog, by id
    virtual std::wstring GetItemText(Handle dialog, int id) = 0;
    virtual void SetItemText(Handle dialog, int id, const std::wstring& text) = 0;
    virtual void EnableItem(Handle dialog, int id, bool enable) = 0;
    virtual bool IsItemEnabled(Handle dialog, int id) = 0;
    // The control's own visible flag, whatever its dialog's.
    virtual void ShowItem(Handle dialog, int id, bool show) = 0;
    virtual bool IsItemVisible(Handle dialog, int id) = 0;
    // In the dialog's client coordinates.
    virtual Rect GetItemRect(Handle dialog, int id) = 0;
    virtual void MoveItem(Handle dialog, int id, const Rect& clientRect) = 0;
    virtual void SetCheck(Handle dialog, int id, bool checked) = 0;
    virtual bool GetCheck(Handle dialog, int id) = 0;
    virtual void SetProgressRange(Handle dialog, int id, int lower, int upper) = 0;
    virtual void SetProgressStep(Handle dialog, int id, int step) = 0;
    virtual void SetProgressPos(Handle dialog, int id, int position) = 0;
    virtual void StepProgress(Handle dialog, int id) = 0;
    virtual int GetProgressPos(Handle dialog, int id) = 0;
    // The clip is a resource of the program ("AVI", clipId).
    virtual bool OpenAnimation(Handle dialog, int id, uint16_t clipId) = 0;
    // to -1 means the last frame, repeat -1 without end.
    virtual bool PlayAnimation(Handle dialog, int id, int from, int to, int repeat) = 0;
    virtual void StopAnimation(Handle dialog, int id) = 0;
    virtual void SetItemIcon(Handle dialog, int id, Handle icon) = 0;

    // ---- measuring and painting
    // The extent of text in the window's current font (GetTextExtentPoint32).
    virtual Size MeasureText(Handle window, const std::wstring& text) = 0;
    // The same for text with tabs at the default tab stops (GetTabbedTextExtent).
    virtual Size MeasureTabbedText(Handle window, const std::wstring& text) = 0;
    virtual int GetSystemMetric(SystemMetric metric) = 0;
    // Shared: never destroyed by the caller.
    virtual Handle LoadSystemIcon(SystemIcon icon) = 0;
    // A paint context of the window (BeginPaint ... EndPaint).
    virtual Handle BeginPaint(Handle window) = 0;
    virtual void EndPaint(Handle window, Handle paintDc) = 0;
    // WM_ICONERASEBKGND with the paint context: the background of a minimised window's icon.
    virtual void EraseIconBackground(Handle window, Handle paintDc) = 0;
    virtual void DrawIcon(Handle paintDc, int x, int y, Handle icon) = 0;

    // ---- system message box: the button the user chose (kIdOk, kIdYes, kIdNo), 0 on failure
    virtual int MessageBox(Handle owner, const std::wstring& text, const std::wstring& caption,
                           uint32_t style) = 0;

    // ---- message pump
    // Is a message waiting? Leaves it in the queue.
    virtual bool PeekMessage() = 0;
    // Fetches and dispatches one message, waiting for one if none is there unless PeekMessage just
    // reported one (which may be gone: then it does nothing); false when it was the quit message.
    virtual bool PumpMessage() = 0;
    virtual void PostQuitMessage(int exitCode) = 0;

    // ---- the rest of the toolkit's services
    virtual void InitCommonControls() = 0;
    // Nested: the cursor comes back with the last EndWaitCursor.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void ShellChangeNotify(int32_t event, uint32_t flags, const std::wstring& path) = 0;
};

}  // namespace platform
