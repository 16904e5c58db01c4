#pragma once
// tk::Dialog: the dialog object the program's windows derive from. It is built on a template
// id, runs modally or modeless through the UI seam, offers the per-control calls by id and
// hears the window's events through virtual handlers with default behaviour.
#include <cstdint>
#include <string>

#include "platform/ui.h"

namespace tk {

class Dialog {
public:
    Dialog(uint16_t templateId, platform::Handle parent);
    // Destroys a window that is still there.
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    uint16_t GetTemplateId() const { return m_templateId; }
    platform::Handle GetHandle() const { return m_window; }
    platform::Handle GetParent() const { return m_parent; }

    // Modal run: the result of EndDialog, -1 when the dialog could not be run.
    intptr_t DoModal();
    // Modeless: false when the window could not be created.
    bool Create();
    void EndDialog(intptr_t result);
    bool DestroyWindow();

    // ---- the window
    std::wstring GetWindowText() const;
    void SetWindowText(const std::wstring& text);
    void ShowWindow(int command);
    bool IsWindowVisible() const;
    bool IsIconic() const;
    void SetForegroundWindow();
    void SetFocus();
    platform::Rect GetWindowRect() const;
    void MoveWindow(const platform::Rect& screenRect);
    platform::Rect GetClientRect() const;
    platform::Point ClientToScreen(platform::Point point) const;
    void SetIcon(platform::Handle icon, bool big);
    bool HasSystemMenu() const;
    void AppendSystemMenuSeparator();
    void AppendSystemMenuItem(uint32_t command, const std::wstring& text);
    void BeginWaitCursor();
    void EndWaitCursor();

    // ---- its controls, by id
    std::wstring GetItemText(int id) const;
    void SetItemText(int id, const std::wstring& text);
    void EnableItem(int id, bool enable);
    bool IsItemEnabled(int id) const;
    void ShowItem(int id, bool show);
    bool IsItemVisible(int id) const;
    platform::Rect GetItemRect(int id) const;
    void MoveItem(int id, const platform::Rect& clientRect);

    // ---- text in this window's font
    platform::Size MeasureText(const std::wstring& text) const;
    platform::Size MeasureTabbedText(const std::wstring& text) const;

protected:
    // Handlers; each default is what the system does without the handler.
    virtual bool OnInitDialog() { return true; }
    // Routes kIdOk to OnOK and kIdCancel to OnCancel; other ids are not handled.
    virtual bool OnCommand(int id);
    virtual void OnOK() { EndDialog(platform::kIdOk); }
    // Esc, the close box and a button with id kIdCancel.
    virtual void OnCancel() { EndDialog(platform::kIdCancel); }
    virtual bool OnSysCommand(uint32_t /*command*/) { return false; }
    virtual bool OnPaint() { return false; }
    virtual platform::Handle OnQueryDragIcon() { return platform::kNullHandle; }
    // The window is gone; the object lives on.
    virtual void OnDestroyed() {}

private:
    // Hears the window for the dialog: keeps the handle and calls the handlers.
    class Events final : public platform::IDialogEvents {
    public:
        explicit Events(Dialog& dialog) : m_dialog(dialog) {}
        bool OnInitDialog(platform::Handle window) override;
        bool OnCommand(int id) override { return m_dialog.OnCommand(id); }
        bool OnSysCommand(uint32_t command) override { return m_dialog.OnSysCommand(command); }
        bool OnPaint() override { return m_dialog.OnPaint(); }
        platform::Handle OnQueryDragIcon() override { return m_dialog.OnQueryDragIcon(); }
        void OnDestroyed() override;

    private:
        Dialog& m_dialog;
    };

    uint16_t m_templateId;
    platform::Handle m_parent;
    platform::Handle m_window = platform::kNullHandle;
    Events m_events{*this};
};

}  // namespace tk
