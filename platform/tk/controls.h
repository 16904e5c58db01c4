#pragma once
// Controls bound by id to their dialog: members of a dialog class that reach the control
// through the dialog's window whenever they are used, so they may be declared before the
// window exists.
#include <string>

#include "platform/tk/dialog.h"

namespace tk {

class Control {
public:
    Control(Dialog& dialog, int id) : m_dialog(dialog), m_id(id) {}

    int GetId() const { return m_id; }
    std::wstring GetText() const { return m_dialog.GetItemText(m_id); }
    void SetText(const std::wstring& text) { m_dialog.SetItemText(m_id, text); }
    void Enable(bool enable) { m_dialog.EnableItem(m_id, enable); }
    bool IsEnabled() const { return m_dialog.IsItemEnabled(m_id); }
    void Show(bool show) { m_dialog.ShowItem(m_id, show); }
    bool IsVisible() const { return m_dialog.IsItemVisible(m_id); }
    platform::Rect GetRect() const { return m_dialog.GetItemRect(m_id); }
    void Move(const platform::Rect& clientRect) { m_dialog.MoveItem(m_id, clientRect); }

protected:
    platform::IUi& Ui() const;
    platform::Handle Window() const { return m_dialog.GetHandle(); }

private:
    Dialog& m_dialog;
    int m_id;
};

// Push buttons, check boxes, group boxes.
class Button : public Control {
public:
    using Control::Control;
    void SetCheck(bool checked);
    bool GetCheck() const;
};

class ProgressBar : public Control {
public:
    using Control::Control;
    void SetRange(int lower, int upper);
    void SetStep(int step);
    void SetPos(int position);
    void StepIt();
    int GetPos() const;
};

class Animation : public Control {
public:
    using Control::Control;
    bool Open(uint16_t clipId);
    bool Play(int from, int to, int repeat);
    void Stop();
};

// A static control that shows an icon.
class IconStatic : public Control {
public:
    using Control::Control;
    void SetIcon(platform::Handle icon);
};

}  // namespace tk
