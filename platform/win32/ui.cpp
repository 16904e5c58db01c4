// Windows and dialogs of the real system.
#include "platform/win32/ui.h"

#include "platform/win32/windows_api.h"

#include <commctrl.h>
#include <shlobj.h>

namespace platform {
namespace win32 {

namespace {

// Whether this thread's last PeekMessage found a message waiting.
thread_local bool t_messageReported = false;

HWND Wnd(Handle handle) { return reinterpret_cast<HWND>(handle); }
Handle ToHandle(HWND hwnd) { return reinterpret_cast<Handle>(hwnd); }

// One procedure for every dialog of the program: the object behind the window travels in
// WM_INITDIALOG's parameter and stays in the window's user data.
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object pointer arrives only with WM_INITDIALOG, and storing it in DWLP_USER lets every
    // later message find the same object. Returning TRUE lets the system set the default focus.
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return reinterpret_cast<IDialogEvents*>(lParam)->OnInitDialog(ToHandle(hwnd)) ? TRUE : FALSE;
    }
    IDialogEvents* events = reinterpret_cast<IDialogEvents*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Messages that come before WM_INITDIALOG, such as WM_SETFONT, or after WM_NCDESTROY find no
    // object and fall to the default dialog handling.
    if (events == nullptr) return FALSE;
    switch (message) {
        case WM_COMMAND:
            // Clicks, menu items, Enter and Esc; not the edits' change notifications.
            if (HIWORD(wParam) > 1) return FALSE;
            return events->OnCommand(LOWORD(wParam)) ? TRUE : FALSE;
        case WM_SYSCOMMAND:
            return events->OnSysCommand(static_cast<uint32_t>(wParam)) ? TRUE : FALSE;
        case WM_PAINT:
            return events->OnPaint() ? TRUE : FALSE;
        case WM_QUERYDRAGICON:
            // WM_QUERYDRAGICON is one of the messages whose dialog result is the return value
            // itself, so the icon handle is returned directly rather than through DWLP_MSGRESULT.
            return static_cast<INT_PTR>(events->OnQueryDragIcon());
        case WM_NCDESTROY:
            // User data is cleared before the handler runs, so any message arriving while or after
            // the object goes away finds null and is ignored.
            SetWindowLongPtrW(hwnd, DWLP_USER, 0);
            events->OnDestroyed();
            return FALSE;
        default:
            return FALSE;
    }
}

// A window counts as one of this program's dialogs when its dialog procedure is DialogProc.
// PumpMessage uses this to choose the windows that get IsDialogMessageW.
bool IsProgramDialog(HWND hwnd) {
    return hwnd != nullptr &&
           GetWindowLongPtrW(hwnd, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&DialogProc);
}

Rect FromRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// The dialog comes from the executable's own resources. events must outlive the window, since
// DialogProc calls it until WM_NCDESTROY. A failed creation returns null.
Handle Ui::CreateDialog(uint16_t templateId, Handle parent, IDialogEvents* events) {
    return ToHandle(::CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), Wnd(parent),
                                         &DialogProc, reinterpret_cast<LPARAM>(events)));
}

// Blocks in the system's modal loop until EndDialog, then returns the value passed to it, or -1 if
// the dialog could not be created.
intptr_t Ui::RunModalDialog(uint16_t templateId, Handle parent, IDialogEvents* events) {
    return ::DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), Wnd(parent), &DialogProc,
                             reinterpret_cast<LPARAM>(events));
}

bool Ui::EndDialog(Handle dialog, intptr_t result) { return ::EndDialog(Wnd(dialog), result) != FALSE; }
bool Ui::DestroyWindow(Handle window) { return ::DestroyWindow(Wnd(window)) != FALSE; }

std::wstring Ui::GetWindowText(Handle window) {
    // Allocates room for the reported length plus the terminating null. The resize then keeps only
    // the characters actually copied, since the reported length can exceed them.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Wnd(window))) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Wnd(window), &text[0], static_cast<int>(text.size()))));
    return text;
}

void Ui::SetWindowText(Handle window, const std::wstring& text) { SetWindowTextW(Wnd(window), text.c_str()); }
void Ui::ShowWindow(Handle window, int command) { ::ShowWindow(Wnd(window), command); }
bool Ui::IsWindowVisible(Handle window) { return ::IsWindowVisible(Wnd(window)) != FALSE; }
bool Ui::IsMinimized(Handle window) { return ::IsIconic(Wnd(window)) != FALSE; }
void Ui::SetForegroundWindow(Handle window) { ::SetForegroundWindow(Wnd(window)); }
void Ui::SetFocus(Handle window) { ::SetFocus(Wnd(window)); }

Rect Ui::GetWindowRect(Handle window) {
    RECT r{};
    ::GetWindowRect(Wnd(window), &r);
    return FromRect(r);
}

void Ui::MoveWindow(Handle window, const Rect& r) {
    ::MoveWindow(Wnd(window), r.left, r.top, r.Width(), r.Height(), TRUE);
}

Rect Ui::GetClientRect(Handle window) {
    RECT r{};
    ::GetClientRect(Wnd(window), &r);
    return FromRect(r);
}

Point Ui::ClientToScreen(Handle window, Point point) {
    POINT p{point.x, point.y};
    ::ClientToScreen(Wnd(window), &p);
    return Point{p.x, p.y};
}

void Ui::SetWindowIcon(Handle window, Handle icon, bool big) {
    SendMessageW(Wnd(window), WM_SETICON, big ? ICON_BIG : ICON_SMALL, static_cast<LPARAM>(icon));
}

bool Ui::HasSystemMenu(Handle window) { return GetSystemMenu(Wnd(window), FALSE) != nullptr; }

void Ui::AppendSystemMenuSeparator(Handle window) {
    if (HMENU menu = GetSystemMenu(Wnd(window), FALSE)) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

void Ui::AppendSystemMenuItem(Handle window, uint32_t command, const std::wstring& text) {
    if (HMENU menu = GetSystemMenu(Wnd(window), FALSE)) AppendMenuW(menu, MF_STRING, command, text.c_str());
}

Size Ui::MeasureText(Handle window, const std::wstring& text) {
    HWND hwnd = Wnd(window);
    HDC dc = GetDC(hwnd);
    // The window's font is selected so the measure matches what the window draws. A window with no
    // font set returns null here, and the DC keeps its own font.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The previous object goes back into the DC before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return Size{size.cx, size.cy};
}

Size Ui::MeasureTabbedText(Handle window, const std::wstring& text) {
    HWND hwnd = Wnd(window);
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    // No tab stops are given, so tabs expand to eight average character widths. The result packs
    // the width in the low word and the height in the high word.
    const DWORD extent = GetTabbedTextExtentW(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return Size{LOWORD(extent), HIWORD(extent)};
}

int Ui::GetSystemMetric(SystemMetric metric) {
    switch (metric) {
        case SystemMetric::kScreenWidth: return GetSystemMetrics(SM_CXSCREEN);
        case SystemMetric::kScreenHeight: return GetSystemMetrics(SM_CYSCREEN);
        case SystemMetric::kIconWidth: return GetSystemMetrics(SM_CXICON);
        case SystemMetric::kIconHeight: return GetSystemMetrics(SM_CYICON);
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

Handle Ui::LoadSystemIcon(SystemIcon icon) {
    const wchar_t* id = IDI_HAND;
    switch (icon) {
        case SystemIcon::kHand: id = IDI_HAND; break;
        case SystemIcon::kQuestion: id = IDI_QUESTION; break;
        case SystemIcon::kExclamation: id = IDI_EXCLAMATION; break;
        case SystemIcon::kInformation: id = IDI_ASTERISK; break;
    }
    return reinterpret_cast<Handle>(LoadIconW(nullptr, id));
}

Handle Ui::BeginPaint(Handle window) {
    // operator[] creates the window's entry on first use. Each paint keeps its PAINTSTRUCT here
    // until EndPaint, so the interface can deal only in handles.
    std::vector<unsigned char>& bytes = m_paints[window];
    bytes.assign(sizeof(PAINTSTRUCT), 0);
    return reinterpret_cast<Handle>(::BeginPaint(Wnd(window), reinterpret_cast<PAINTSTRUCT*>(bytes.data())));
}

void Ui::EndPaint(Handle window, Handle /*paintDc*/) {
    const auto found = m_paints.find(window);
    // An EndPaint without a matching BeginPaint does nothing. paintDc is not needed because the
    // stored PAINTSTRUCT already holds the DC.
    if (found == m_paints.end()) return;
    ::EndPaint(Wnd(window), reinterpret_cast<PAINTSTRUCT*>(found->second.data()));
    m_paints.erase(found);
}

void Ui::EraseIconBackground(Handle window, Handle paintDc) {
    SendMessageW(Wnd(window), WM_ICONERASEBKGND, static_cast<WPARAM>(paintDc), 0);
}

void Ui::DrawIcon(Handle paintDc, int x, int y, Handle icon) {
    ::DrawIcon(reinterpret_cast<HDC>(paintDc), x, y, reinterpret_cast<HICON>(icon));
}

int Ui::MessageBox(Handle owner, const std::wstring& text, const std::wstring& caption, uint32_t style) {
    return MessageBoxW(Wnd(owner), text.c_str(), caption.c_str(), style);
}

bool Ui::PeekMessage() {
    MSG msg;
    // PM_NOREMOVE leaves the message queued. The result is remembered so that the next PumpMessage
    // on this thread knows a message was reported.
    t_messageReported = PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
    return t_messageReported;
}

bool Ui::PumpMessage() {
    MSG msg;
    // A message that a peek reported can be gone when it is fetched: a paint that another
    // thread's RedrawWindow drew through a sent WM_PAINT, which the fetch handles first. A caller
    // told that a message waits must not then wait for the next one, which may never come.
    const bool reported = t_messageReported;
    // Cleared first, so only the pump that directly follows a peek takes the non-blocking path.
    t_messageReported = false;
    if (reported) {
        // The queue is empty: report true as though a message were handled, so the caller goes
        // back to peeking instead of blocking.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
        // Both paths return false on WM_QUIT; GetMessageW returns zero for it and -1 on error.
        if (msg.message == WM_QUIT) return false;
    } else if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
        return false;
    }
    // Keys of a modeless dialog (Tab, Enter, Esc) go to the dialog, as a modal loop sends them.
    HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    // Messages for windows with other procedures skip IsDialogMessageW and are translated and
    // dispatched as usual.
    if (IsProgramDialog(root) && IsDialogMessageW(root, &msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void Ui::PostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

void Ui::InitCommonControls() {
    // Only the progress bar and animation classes are registered, the two common-control kinds
    // that ui_controls.cpp drives.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_ANIMATE_CLASS};
    InitCommonControlsEx(&controls);
}

void Ui::BeginWaitCursor() {
    // SetCursor returns the cursor it replaced. Pushing it lets nested begin and end pairs restore
    // the cursors in reverse order.
    m_cursors.push_back(reinterpret_cast<Handle>(SetCursor(LoadCursorW(nullptr, IDC_WAIT))));
}

void Ui::EndWaitCursor() {
    // An end without a matching begin does nothing.
    if (m_cursors.empty()) return;
    SetCursor(reinterpret_cast<HCURSOR>(m_cursors.back()));
    m_cursors.pop_back();
}

void Ui::ShellChangeNotify(int32_t event, uint32_t flags, const std::wstring& path) {
    SHChangeNotify(event, flags, path.c_str(), nullptr);
}

}  // namespace win32
}  // namespace platform
