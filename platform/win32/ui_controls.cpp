// The controls of the real system's dialogs, by id.
#include "platform/win32/ui.h"

#include "platform/win32/windows_api.h"

#include <commctrl.h>

namespace platform {
namespace win32 {

namespace {

HWND Item(Handle dialog, int id) { return GetDlgItem(reinterpret_cast<HWND>(dialog), id); }

LRESULT Send(Handle dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageW(reinterpret_cast<HWND>(dialog), id, message, wParam, lParam);
}

}  // namespace

std::wstring Ui::GetItemText(Handle dialog, int id) {
    HWND item = Item(dialog, id);
    // Same two-step read as GetWindowText: room for the reported length and the null, then trimmed
    // to the count actually copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(item, &text[0], static_cast<int>(text.size()))));
    return text;
}

void Ui::SetItemText(Handle dialog, int id, const std::wstring& text) {
    SetDlgItemTextW(reinterpret_cast<HWND>(dialog), id, text.c_str());
}

void Ui::EnableItem(Handle dialog, int id, bool enable) { EnableWindow(Item(dialog, id), enable ? TRUE : FALSE); }
bool Ui::IsItemEnabled(Handle dialog, int id) { return IsWindowEnabled(Item(dialog, id)) != FALSE; }
void Ui::ShowItem(Handle dialog, int id, bool show) { ::ShowWindow(Item(dialog, id), show ? SW_SHOW : SW_HIDE); }

bool Ui::IsItemVisible(Handle dialog, int id) {
    // Reads the item's own WS_VISIBLE style bit, so a shown item inside a hidden dialog still
    // counts as visible, unlike with IsWindowVisible.
    return (GetWindowLongW(Item(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

Rect Ui::GetItemRect(Handle dialog, int id) {
    RECT r{};
    ::GetWindowRect(Item(dialog, id), &r);
    // The screen rectangle is mapped into the dialog's client coordinates as two points, top-left
    // and bottom-right, so MoveItem can take it back.
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(dialog), reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right, r.bottom};
}

void Ui::MoveItem(Handle dialog, int id, const Rect& r) {
    ::MoveWindow(Item(dialog, id), r.left, r.top, r.Width(), r.Height(), TRUE);
}

void Ui::SetCheck(Handle dialog, int id, bool checked) {
    CheckDlgButton(reinterpret_cast<HWND>(dialog), id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool Ui::GetCheck(Handle dialog, int id) {
    // The indeterminate third state reads as unchecked.
    return IsDlgButtonChecked(reinterpret_cast<HWND>(dialog), id) == BST_CHECKED;
}

void Ui::SetProgressRange(Handle dialog, int id, int lower, int upper) {
    // PBM_SETRANGE32 takes full 32-bit bounds, where PBM_SETRANGE packs both into 16-bit words.
    Send(dialog, id, PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}
void Ui::SetProgressStep(Handle dialog, int id, int step) { Send(dialog, id, PBM_SETSTEP, static_cast<WPARAM>(step), 0); }
void Ui::SetProgressPos(Handle dialog, int id, int position) {
    Send(dialog, id, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}
void Ui::StepProgress(Handle dialog, int id) { Send(dialog, id, PBM_STEPIT, 0, 0); }
int Ui::GetProgressPos(Handle dialog, int id) { return static_cast<int>(Send(dialog, id, PBM_GETPOS, 0, 0)); }

bool Ui::OpenAnimation(Handle dialog, int id, uint16_t clipId) {
    // The clip is an AVI resource of the executable, named by its integer id.
    return Send(dialog, id, ACM_OPENW, reinterpret_cast<WPARAM>(GetModuleHandleW(nullptr)),
                reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(clipId))) != 0;
}

bool Ui::PlayAnimation(Handle dialog, int id, int from, int to, int repeat) {
    // Frames are packed as unsigned 16-bit words, so a to of -1, meaning the last frame, becomes
    // 0xFFFF as the control expects. A repeat of -1 loops until stopped.
    return Send(dialog, id, ACM_PLAY, static_cast<WPARAM>(repeat),
                MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to))) != 0;
}

void Ui::StopAnimation(Handle dialog, int id) { Send(dialog, id, ACM_STOP, 0, 0); }

// STM_SETICON takes the icon in wParam, and the static control then shows it.
void Ui::SetItemIcon(Handle dialog, int id, Handle icon) { Send(dialog, id, STM_SETICON, static_cast<WPARAM>(icon), 0); }

}  // namespace win32
}  // namespace platform
