/*
 * Binds a template-built window to a Dialog object. The Events member is handed to the seam,
 * records the handle on OnInitDialog, clears it on OnDestroyed and forwards each event to the
 * virtual handlers. Every window and control call passes m_window as it stands, which is the null
 * handle before creation and after destruction.
 */
#include "platform/tk/dialog.h"

#include "platform/platform.h"
#include "platform/tk/application.h"

namespace tk {

Dialog::Dialog(uint16_t templateId, platform::Handle parent) : m_templateId(templateId), m_parent(parent) {}

Dialog::~Dialog() {
    // Only a window that still exists is destroyed; OnDestroyed has already nulled the handle of
    // one that is gone.
    if (m_window != platform::kNullHandle) DestroyWindow();
}

// m_events is passed so the seam can report the window's events for the whole run.
intptr_t Dialog::DoModal() { return platform::Ui().RunModalDialog(m_templateId, m_parent, &m_events); }

bool Dialog::Create() {
    // Success is judged by the returned handle, but m_window is set by OnInitDialog.
    return platform::Ui().CreateDialog(m_templateId, m_parent, &m_events) != platform::kNullHandle;
}

void Dialog::EndDialog(intptr_t result) { platform::Ui().EndDialog(m_window, result); }

bool Dialog::DestroyWindow() {
    // Without a window this returns false and never calls the seam.
    return m_window != platform::kNullHandle && platform::Ui().DestroyWindow(m_window);
}

bool Dialog::OnCommand(int id) {
    // Enter on the default OK button arrives as id 1 and goes to OnOK, whose default ends the
    // dialog with 1.
    if (id == platform::kIdOk) {
        OnOK();
        return true;
    }
    if (id == platform::kIdCancel) {
        OnCancel();
        return true;
    }
    return false;
}

bool Dialog::Events::OnInitDialog(platform::Handle window) {
    // The handle is stored before the derived handler runs, so OnInitDialog can already use the
    // window and its controls.
    m_dialog.m_window = window;
    return m_dialog.OnInitDialog();
}

void Dialog::Events::OnDestroyed() {
    // Cleared first, so a later DestroyWindow or the destructor leaves the gone window alone.
    m_dialog.m_window = platform::kNullHandle;
    // The application ends with its main window, as a dialog-based program does.
    Application* application = Application::Current();
    // Only the current application's main window ends the message loop; other dialogs just lose
    // their handle.
    if (application != nullptr && application->GetMainWindow() == &m_dialog) {
        application->SetMainWindow(nullptr);
        // The quit message makes the next PumpMessage in Application::Run return false, which ends
        // its loop.
        platform::Ui().PostQuitMessage(0);
    }
    m_dialog.OnDestroyed();
}

std::wstring Dialog::GetWindowText() const { return platform::Ui().GetWindowText(m_window); }
void Dialog::SetWindowText(const std::wstring& text) { platform::Ui().SetWindowText(m_window, text); }
void Dialog::ShowWindow(int command) { platform::Ui().ShowWindow(m_window, command); }
bool Dialog::IsWindowVisible() const { return platform::Ui().IsWindowVisible(m_window); }
bool Dialog::IsIconic() const { return platform::Ui().IsMinimized(m_window); }
void Dialog::SetForegroundWindow() { platform::Ui().SetForegroundWindow(m_window); }
void Dialog::SetFocus() { platform::Ui().SetFocus(m_window); }
platform::Rect Dialog::GetWindowRect() const { return platform::Ui().GetWindowRect(m_window); }
void Dialog::MoveWindow(const platform::Rect& screenRect) { platform::Ui().MoveWindow(m_window, screenRect); }
platform::Rect Dialog::GetClientRect() const { return platform::Ui().GetClientRect(m_window); }
platform::Point Dialog::ClientToScreen(platform::Point point) const {
    return platform::Ui().ClientToScreen(m_window, point);
}
void Dialog::SetIcon(platform::Handle icon, bool big) { platform::Ui().SetWindowIcon(m_window, icon, big); }
bool Dialog::HasSystemMenu() const { return platform::Ui().HasSystemMenu(m_window); }
void Dialog::AppendSystemMenuSeparator() { platform::Ui().AppendSystemMenuSeparator(m_window); }
void Dialog::AppendSystemMenuItem(uint32_t command, const std::wstring& text) {
    platform::Ui().AppendSystemMenuItem(m_window, command, text);
}
// The wait cursor belongs to the seam, not to this window, so m_window is not passed.
void Dialog::BeginWaitCursor() { platform::Ui().BeginWaitCursor(); }
void Dialog::EndWaitCursor() { platform::Ui().EndWaitCursor(); }

std::wstring Dialog::GetItemText(int id) const { return platform::Ui().GetItemText(m_window, id); }
void Dialog::SetItemText(int id, const std::wstring& text) { platform::Ui().SetItemText(m_window, id, text); }
void Dialog::EnableItem(int id, bool enable) { platform::Ui().EnableItem(m_window, id, enable); }
bool Dialog::IsItemEnabled(int id) const { return platform::Ui().IsItemEnabled(m_window, id); }
void Dialog::ShowItem(int id, bool show) { platform::Ui().ShowItem(m_window, id, show); }
bool Dialog::IsItemVisible(int id) const { return platform::Ui().IsItemVisible(m_window, id); }
platform::Rect Dialog::GetItemRect(int id) const { return platform::Ui().GetItemRect(m_window, id); }
void Dialog::MoveItem(int id, const platform::Rect& clientRect) {
    platform::Ui().MoveItem(m_window, id, clientRect);
}

platform::Size Dialog::MeasureText(const std::wstring& text) const {
    return platform::Ui().MeasureText(m_window, text);
}
platform::Size Dialog::MeasureTabbedText(const std::wstring& text) const {
    return platform::Ui().MeasureTabbedText(m_window, text);
}

}  // namespace tk
