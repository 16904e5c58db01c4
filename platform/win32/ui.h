/*
 * Declares Ui, the IUi implementation whose methods live in ui.cpp and ui_controls.cpp. Windows,
 * dialog items, device contexts and icons all cross the interface as opaque Handle values cast to
 * and from Windows types. Each dialog is created with an IDialogEvents object that is called back
 * until the window is destroyed. BeginPaint must be paired with EndPaint, and BeginWaitCursor with
 * EndWaitCursor, because each pair shares a record held in the private members.
 */
#pragma once
// The window toolkit on the real system: dialogs from the templates compiled into the
// program's resources, found again through one dialog procedure that keeps the object
// behind each window in the window's user data.
#include <map>
#include <vector>

#include "platform/ui.h"

namespace platform {
namespace win32 {

class Ui final : public IUi {
public:
    // Returns the modeless dialog at once; its Tab, Enter and Esc keys reach it only through
    // PumpMessage.
    Handle CreateDialog(uint16_t templateId, Handle parent, IDialogEvents* events) override;
    intptr_t RunModalDialog(uint16_t templateId, Handle parent, IDialogEvents* events) override;
    bool EndDialog(Handle dialog, intptr_t result) override;
    bool DestroyWindow(Handle window) override;

    std::wstring GetWindowText(Handle window) override;
    void SetWindowText(Handle window, const std::wstring& text) override;
    void ShowWindow(Handle window, int command) override;
    bool IsWindowVisible(Handle window) override;
    bool IsMinimized(Handle window) override;
    void SetForegroundWindow(Handle window) override;
    void SetFocus(Handle window) override;
    Rect GetWindowRect(Handle window) override;
    // screenRect takes the form GetWindowRect returns, and is applied as its position plus Width
    // and Height.
    void MoveWindow(Handle window, const Rect& screenRect) override;
    Rect GetClientRect(Handle window) override;
    Point ClientToScreen(Handle window, Point point) override;
    void SetWindowIcon(Handle window, Handle icon, bool big) override;
    bool HasSystemMenu(Handle window) override;
    void AppendSystemMenuSeparator(Handle window) override;
    void AppendSystemMenuItem(Handle window, uint32_t command, const std::wstring& text) override;

    std::wstring GetItemText(Handle dialog, int id) override;
    void SetItemText(Handle dialog, int id, const std::wstring& text) override;
    void EnableItem(Handle dialog, int id, bool enable) override;
    bool IsItemEnabled(Handle dialog, int id) override;
    void ShowItem(Handle dialog, int id, bool show) override;
    bool IsItemVisible(Handle dialog, int id) override;
    // The item's rectangle in the dialog's client coordinates, which is the form MoveItem takes.
    Rect GetItemRect(Handle dialog, int id) override;
    void MoveItem(Handle dialog, int id, const Rect& clientRect) override;
    void SetCheck(Handle dialog, int id, bool checked) override;
    bool GetCheck(Handle dialog, int id) override;
    void SetProgressRange(Handle dialog, int id, int lower, int upper) override;
    void SetProgressStep(Handle dialog, int id, int step) override;
    void SetProgressPos(Handle dialog, int id, int position) override;
    void StepProgress(Handle dialog, int id) override;
    int GetProgressPos(Handle dialog, int id) override;
    bool OpenAnimation(Handle dialog, int id, uint16_t clipId) override;
    // from and to are frame numbers packed as 16-bit words, and repeat is passed as the play
    // count.
    bool PlayAnimation(Handle dialog, int id, int from, int to, int repeat) override;
    void StopAnimation(Handle dialog, int id) override;
    void SetItemIcon(Handle dialog, int id, Handle icon) override;

    Size MeasureText(Handle window, const std::wstring& text) override;
    Size MeasureTabbedText(Handle window, const std::wstring& text) override;
    int GetSystemMetric(SystemMetric metric) override;
    Handle LoadSystemIcon(SystemIcon icon) override;
    // Returns the paint DC; the PAINTSTRUCT behind it stays in m_paints until EndPaint is called
    // for the same window.
    Handle BeginPaint(Handle window) override;
    void EndPaint(Handle window, Handle paintDc) override;
    void EraseIconBackground(Handle window, Handle paintDc) override;
    void DrawIcon(Handle paintDc, int x, int y, Handle icon) override;

    int MessageBox(Handle owner, const std::wstring& text, const std::wstring& caption, uint32_t style) override;

    // Only reports whether a message waits, leaving it queued, and arms PumpMessage's non-blocking
    // path on this thread.
    bool PeekMessage() override;
    // Returns false once the quit message arrives or the fetch fails.
    bool PumpMessage() override;
    void PostQuitMessage(int exitCode) override;

    void InitCommonControls() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShellChangeNotify(int32_t event, uint32_t flags, const std::wstring& path) override;

private:
    // PAINTSTRUCT bytes of each window between BeginPaint and EndPaint.
    std::map<Handle, std::vector<unsigned char>> m_paints;
    // Used as a stack: EndWaitCursor restores the last entry and pops it.
    std::vector<Handle> m_cursors;  // the cursors the wait cursor replaced
};

}  // namespace win32
}  // namespace platform
