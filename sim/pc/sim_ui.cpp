// The simulated screen's windows: building dialogs from the templates, modal and modeless
// runs, the message queue, and what a person at the screen can do.
#include "sim/pc/sim_ui.h"

#include <algorithm>
#include <cwctype>

#include "sim/pc/dialog_templates.h"
#include "sim/pc/screen_metrics.h"

namespace sim {

namespace {

// Window style bits and system command codes with their Windows values; kWsCaption is two bits,
// and HasCaption and Build require both of them.
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kWsDisabled = 0x08000000;
constexpr uint32_t kWsCaption = 0x00C00000;
constexpr uint32_t kWsSysMenu = 0x00080000;
// DefaultSysCommand masks off the low four bits of a command before comparing it with these codes.
constexpr uint32_t kScClose = 0xF060;
constexpr uint32_t kScMinimize = 0xF020;
constexpr uint32_t kScRestore = 0xF120;

// Compares class names without regard to case. The final test is true only when both strings end
// together, so "button" matches "Button" but "Butto" does not.
bool SameClass(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) return false;
    return *a == *b;
}

// A button's type is in its low four bits: 0 and 1 are push buttons (1 is the default one), 2 and
// 3 are check boxes (3 toggles itself), and 7 is a group box. A static's type is in its low five
// bits. Every other type and class maps to kOther.
ControlKind KindOf(const char* className, uint32_t style) {
    if (SameClass(className, "Button")) {
        switch (style & 0xF) {
            case 0x0:
            case 0x1: return ControlKind::kPushButton;
            case 0x2:
            case 0x3: return ControlKind::kCheckBox;
            case 0x7: return ControlKind::kGroupBox;
            default: return ControlKind::kOther;
        }
    }
    if (SameClass(className, "Static")) {
        switch (style & 0x1F) {
            case 0x0:
            case 0x1:
            case 0x2: return ControlKind::kText;
            case 0x3: return ControlKind::kIcon;
            case 0x7: return ControlKind::kFrame;
            default: return ControlKind::kOther;
        }
    }
    if (SameClass(className, "Edit")) return ControlKind::kEdit;
    if (SameClass(className, "msctls_progress32")) return ControlKind::kProgressBar;
    if (SameClass(className, "SysAnimate32")) return ControlKind::kAnimation;
    return ControlKind::kOther;
}

// Copies each UTF-16 unit as it is and stops at the first zero, so a surrogate pair stays two
// wchar_t units.
std::wstring Wide(const char16_t* text) {
    std::wstring out;
    for (; *text != 0; ++text) out.push_back(static_cast<wchar_t>(*text));
    return out;
}

}  // namespace

// ---------------------------------------------------------------- SimWindow

SimControl* SimWindow::Control(int id) {
    // Linear search in template order; with duplicate ids the first control wins.
    for (SimControl& control : controls)
        if (control.id == id) return &control;
    return nullptr;
}

// Reuses the non-const search; nothing is modified through the cast.
const SimControl* SimWindow::Control(int id) const { return const_cast<SimWindow*>(this)->Control(id); }

bool SimWindow::HasCaption() const { return (style & kWsCaption) == kWsCaption; }
// A window styled with a system menu but no caption reports none, so PressCloseBox,
// ChooseSystemMenuItem and the menu appends refuse it.
bool SimWindow::HasSystemMenu() const { return HasCaption() && (style & kWsSysMenu) != 0; }

// The client area starts inside the left and top frame and, when HasCaption holds, below the
// caption as well; GetClientRect, ClientToScreen, IsShown and Build all measure from this point.
platform::Point SimWindow::ClientOrigin() const {
    return {rect.left + kFrameWidth, rect.top + kFrameWidth + (HasCaption() ? kCaptionHeight : 0)};
}

// ---------------------------------------------------------------- set-up

SimUi::SimUi() = default;
SimUi::~SimUi() = default;

void SimUi::SetScreenSize(int width, int height) {
    m_screenWidth = width;
    m_screenHeight = height;
}

// Inserting an id already present, or erasing one that is absent, changes nothing.
void SimUi::SetProgramClip(uint16_t id, bool present) {
    if (present) m_clips.insert(id);
    else m_clips.erase(id);
}

// A top nibble of 0x4 marks a program icon, whose low byte holds its size. Any other handle gets
// kIconSize.
int SimUi::IconSize(platform::Handle icon) {
    // Program icons carry their size in the low byte (SimPc::LoadProgramIcon).
    if ((icon & 0xF0000000u) == 0x40000000u) return static_cast<int>(icon & 0xFF);
    return kIconSize;
}

// Guards against re-entry: if the user's Changed handler alters the screen again, the nested
// notification is dropped instead of recursing. With no user, nothing is told.
void SimUi::Changed() {
    if (m_user == nullptr || m_notifying) return;
    m_notifying = true;
    m_user->Changed(*this);
    m_notifying = false;
}

// ---------------------------------------------------------------- windows

SimWindow* SimUi::Window(platform::Handle window) {
    // Handles are unique because AddWindow never hands one out twice, so the first match is the
    // only one.
    for (auto& w : m_windows)
        if (w->handle == window) return w.get();
    return nullptr;
}

const SimWindow* SimUi::Find(platform::Handle window) const { return const_cast<SimUi*>(this)->Window(window); }

SimControl* SimUi::Control(platform::Handle dialog, int id) {
    SimWindow* window = Window(dialog);
    return window != nullptr ? window->Control(id) : nullptr;
}

// Pointers stay valid after other windows are destroyed, because each SimWindow lives in its own
// unique_ptr; a pointer dangles only once its own window is destroyed.
std::vector<const SimWindow*> SimUi::Windows() const {
    std::vector<const SimWindow*> windows;
    for (const auto& w : m_windows) windows.push_back(w.get());
    return windows;
}

// Searches from the newest window backwards. An ended window still matches until it is destroyed.
const SimWindow* SimUi::FindByTemplate(uint16_t templateId) const {
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        if ((*it)->templateId == templateId) return it->get();
    return nullptr;
}

// An owner disabled by a running modal window fails TakesInput, so the modal window or a newer one
// is found first.
const SimWindow* SimUi::ActiveWindow() const {
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        if (TakesInput(**it)) return it->get();
    return nullptr;
}

bool SimUi::TakesInput(const SimWindow& window) const {
    return window.visible && window.enabled && !window.ended && !window.minimized;
}

// Control rectangles are in client coordinates, so a control counts as shown if any part of it
// overlaps the client area. With a client width of 200, a control from 199 to 250 is shown, but
// one starting at 200 is not.
bool SimUi::IsShown(const SimWindow& window, const SimControl& control) const {
    if (!window.visible || !control.visible) return false;
    const platform::Point origin = window.ClientOrigin();
    // The client area ends where the window's frame begins.
    const int clientWidth = window.rect.right - kFrameWidth - origin.x;
    const int clientHeight = window.rect.bottom - kFrameWidth - origin.y;
    return control.rect.left < clientWidth && control.rect.top < clientHeight && control.rect.right > 0 &&
           control.rect.bottom > 0;
}

// Handles start at 0x10010 and step by 0x10, so a destroyed window's handle is never reused by
// this SimUi.
SimWindow* SimUi::AddWindow(std::unique_ptr<SimWindow> window) {
    window->handle = m_nextHandle;
    m_nextHandle += 0x10;
    m_windows.push_back(std::move(window));
    return m_windows.back().get();
}

SimWindow* SimUi::Build(uint16_t templateId, platform::Handle parent, platform::IDialogEvents* events) {
    const DialogTemplate* dialog = FindDialogTemplate(templateId);
    if (dialog == nullptr) return nullptr;
    auto window = std::make_unique<SimWindow>();
    window->templateId = templateId;
    window->style = dialog->style;
    window->title = Wide(dialog->caption);
    window->parent = parent;
    window->events = events;

    // A dialog's position is relative to its owner's client area, or to the screen.
    platform::Point origin;
    // When parent names no live window, origin keeps its default value.
    if (const SimWindow* owner = Window(parent)) origin = owner->ClientOrigin();
    const int left = origin.x + DialogUnitsToPixelsX(dialog->x);
    const int top = origin.y + DialogUnitsToPixelsY(dialog->y);
    // The height adds the frame at the top and bottom, plus the caption when both caption bits are
    // set. The width adds the frame on both sides.
    const int nonClientHeight = 2 * kFrameWidth + ((dialog->style & kWsCaption) == kWsCaption ? kCaptionHeight : 0);
    window->rect = {left, top, left + DialogUnitsToPixelsX(dialog->cx) + 2 * kFrameWidth,
                    top + DialogUnitsToPixelsY(dialog->cy) + nonClientHeight};

    // Controls keep template order. PressKey relies on this, because it clicks the first
    // qualifying default button.
    for (size_t i = 0; i < dialog->itemCount; ++i) {
        const DialogItemTemplate& item = dialog->items[i];
        SimControl control;
        control.id = item.id;
        control.style = item.style;
        control.kind = KindOf(item.className, item.style);
        control.isDefault = control.kind == ControlKind::kPushButton && (item.style & 0xF) == 0x1;
        const int x = DialogUnitsToPixelsX(item.x);
        const int y = DialogUnitsToPixelsY(item.y);
        // The item rectangle stays in client coordinates and is not offset by the window's
        // position.
        control.rect = {x, y, x + DialogUnitsToPixelsX(item.cx), y + DialogUnitsToPixelsY(item.cy)};
        control.text = Wide(item.text);
        control.enabled = (item.style & kWsDisabled) == 0;
        // A control without WS_VISIBLE starts hidden. The window itself starts hidden until
        // CreateDialog or RunModal shows it.
        control.visible = (item.style & kWsVisible) != 0;
        window->controls.push_back(control);
    }
    return AddWindow(std::move(window));
}

// events is dereferenced without a check, so it must not be null here. OnInitDialog runs before
// the window is shown and may end, destroy or create windows, which is why the handle is looked up
// again afterwards.
platform::Handle SimUi::CreateDialog(uint16_t templateId, platform::Handle parent, platform::IDialogEvents* events) {
    SimWindow* window = Build(templateId, parent, events);
    if (window == nullptr) return platform::kNullHandle;
    const platform::Handle handle = window->handle;
    const bool focusFirst = events->OnInitDialog(handle);
    window = Window(handle);
    if (window == nullptr) return platform::kNullHandle;  // destroyed during its initialisation
    if (focusFirst) m_focus = handle;
    // A modeless dialog is shown only if its template has WS_VISIBLE; otherwise it waits for
    // ShowWindow.
    if ((window->style & kWsVisible) != 0) window->visible = true;
    Changed();
    return handle;
}

// Returns -1 when the template is missing or the dialog is destroyed during OnInitDialog. Unlike
// CreateDialog, RunModal shows the window whatever its style.
intptr_t SimUi::RunModalDialog(uint16_t templateId, platform::Handle parent, platform::IDialogEvents* events) {
    SimWindow* window = Build(templateId, parent, events);
    if (window == nullptr) return -1;
    window->modal = true;
    const platform::Handle handle = window->handle;
    if (events->OnInitDialog(handle)) m_focus = handle;
    window = Window(handle);
    return window != nullptr ? RunModal(*window) : -1;
}

// The owner is disabled while the modal window runs, as DialogBox does.
intptr_t SimUi::RunModal(SimWindow& modalWindow) {
    // The handle and owner are copied because dispatching can destroy modalWindow, leaving the
    // reference dangling.
    const platform::Handle handle = modalWindow.handle;
    const platform::Handle ownerHandle = modalWindow.parent;
    SimWindow* owner = Window(ownerHandle);
    // The owner's previous state is remembered so that nested modal windows do not re-enable an
    // owner that an outer modal window had disabled.
    const bool ownerWasEnabled = owner != nullptr && owner->enabled;
    if (owner != nullptr) owner->enabled = false;
    // If EndDialog already ran during OnInitDialog, the window is never shown and the loop returns
    // its result on the first pass.
    if (!modalWindow.ended) modalWindow.visible = true;
    Changed();

    intptr_t result = 0;
    // Each pass checks the window first, then queued messages, and only then asks the user for
    // input.
    for (;;) {
        SimWindow* window = Window(handle);
        if (window == nullptr) break;  // destroyed while it ran
        if (window->ended) {
            result = window->result;
            break;
        }
        if (!m_queue.empty()) {
            const Message message = m_queue.front();
            m_queue.pop_front();
            if (message.kind == Message::Kind::kQuit) {
                // The modal loop ends and leaves the quit message to the loop around it.
                m_queue.push_front(message);
                break;
            }
            Dispatch(message);
            continue;
        }
        // The user must either queue a message or end or destroy the window. An Act that only
        // reads the screen and returns true ends the dialog with -1. If the window was destroyed
        // instead, the next pass breaks with a result of 0.
        const bool acted = m_user != nullptr && m_user->Act(*this, handle);
        if (!acted || (m_queue.empty() && Window(handle) != nullptr && !Window(handle)->ended)) {
            result = -1;  // nobody answers
            break;
        }
    }
    // The owner is restored only if the same window still exists; if it was destroyed meanwhile,
    // it is left alone.
    if (owner != nullptr && Window(ownerHandle) == owner) owner->enabled = ownerWasEnabled;
    // A modal window is always destroyed on return, so OnDestroyed runs and FindByTemplate no
    // longer sees it.
    if (Window(handle) != nullptr) DestroyWindow(handle);
    return result;
}

// EndDialog only marks and hides the window. RunModal destroys a modal one, but a modeless dialog
// stays in m_windows until DestroyWindow.
bool SimUi::EndDialog(platform::Handle dialog, intptr_t result) {
    SimWindow* window = Window(dialog);
    if (window == nullptr) return false;
    window->ended = true;
    window->result = result;
    window->visible = false;
    Changed();
    return true;
}

bool SimUi::DestroyWindow(platform::Handle handle) {
    auto it = std::find_if(m_windows.begin(), m_windows.end(),
                           [handle](const std::unique_ptr<SimWindow>& w) { return w->handle == handle; });
    if (it == m_windows.end()) return false;
    // The window is moved out before the erase so it stays alive while OnDestroyed runs and may
    // call back into SimUi.
    std::unique_ptr<SimWindow> window = std::move(*it);
    m_windows.erase(it);
    if (m_focus == handle) m_focus = platform::kNullHandle;
    if (m_foreground == handle) m_foreground = platform::kNullHandle;
    if (window->events != nullptr) window->events->OnDestroyed();
    Changed();
    return true;
}

std::wstring SimUi::GetWindowText(platform::Handle window) {
    const SimWindow* w = Window(window);
    return w != nullptr ? w->title : std::wstring();
}

void SimUi::SetWindowText(platform::Handle window, const std::wstring& text) {
    if (SimWindow* w = Window(window)) {
        w->title = text;
        Changed();
    }
}

// Hiding leaves the minimized flag alone, so a hidden minimized window shown with any command
// other than a normal show or restore stays minimized.
void SimUi::ShowWindow(platform::Handle window, int command) {
    SimWindow* w = Window(window);
    if (w == nullptr) return;
    switch (command) {
        case platform::kSwHide: w->visible = false; break;
        case platform::kSwMinimize: w->visible = true; w->minimized = true; break;
        case platform::kSwShowNormal:
        case platform::kSwRestore: w->visible = true; w->minimized = false; break;
        default: w->visible = true; break;
    }
    Changed();
}

bool SimUi::IsWindowVisible(platform::Handle window) {
    const SimWindow* w = Window(window);
    return w != nullptr && w->visible;
}

bool SimUi::IsMinimized(platform::Handle window) {
    const SimWindow* w = Window(window);
    return w != nullptr && w->minimized;
}

// Unknown handles are ignored and the previous foreground window is kept; SetFocus behaves the
// same way.
void SimUi::SetForegroundWindow(platform::Handle window) {
    if (Window(window) != nullptr) m_foreground = window;
}

void SimUi::SetFocus(platform::Handle window) {
    if (Window(window) != nullptr) m_focus = window;
}

platform::Rect SimUi::GetWindowRect(platform::Handle window) {
    const SimWindow* w = Window(window);
    return w != nullptr ? w->rect : platform::Rect();
}

void SimUi::MoveWindow(platform::Handle window, const platform::Rect& screenRect) {
    if (SimWindow* w = Window(window)) {
        w->rect = screenRect;
        Changed();
    }
}

platform::Rect SimUi::GetClientRect(platform::Handle window) {
    const SimWindow* w = Window(window);
    if (w == nullptr) return {};
    const platform::Point origin = w->ClientOrigin();
    // Clamped so that a window smaller than its frame reports an empty client area, not a negative
    // one.
    return {0, 0, std::max(0, w->rect.right - kFrameWidth - origin.x),
            std::max(0, w->rect.bottom - kFrameWidth - origin.y)};
}

platform::Point SimUi::ClientToScreen(platform::Handle window, platform::Point point) {
    const SimWindow* w = Window(window);
    // For an unknown window the point is returned unchanged.
    if (w == nullptr) return point;
    const platform::Point origin = w->ClientOrigin();
    return {origin.x + point.x, origin.y + point.y};
}

void SimUi::SetWindowIcon(platform::Handle window, platform::Handle icon, bool big) {
    if (SimWindow* w = Window(window)) (big ? w->bigIcon : w->smallIcon) = icon;
}

bool SimUi::HasSystemMenu(platform::Handle window) {
    const SimWindow* w = Window(window);
    return w != nullptr && w->HasSystemMenu();
}

void SimUi::AppendSystemMenuSeparator(platform::Handle window) {
    SimWindow* w = Window(window);
    // A separator is a default SimMenuItem with command 0. Both appends are ignored when the
    // window has no system menu.
    if (w != nullptr && w->HasSystemMenu()) w->systemMenu.push_back(SimMenuItem());
}

void SimUi::AppendSystemMenuItem(platform::Handle window, uint32_t command, const std::wstring& text) {
    SimWindow* w = Window(window);
    if (w != nullptr && w->HasSystemMenu()) w->systemMenu.push_back(SimMenuItem{command, text});
}

// ---------------------------------------------------------------- input and the queue

bool SimUi::Post(Message message) {
    // Posting never fails and the queue has no limit; the message is handled only when RunModal or
    // PumpMessage reaches it.
    m_queue.push_back(message);
    return true;
}

// The click is refused without posting unless the window takes input and the control exists, is
// enabled, is shown, and is a push button or check box.
bool SimUi::Click(platform::Handle dialog, int id) {
    const SimWindow* window = Window(dialog);
    if (window == nullptr || !TakesInput(*window)) return false;
    const SimControl* control = window->Control(id);
    if (control == nullptr || !control->enabled || !IsShown(*window, *control)) return false;
    if (control->kind != ControlKind::kPushButton && control->kind != ControlKind::kCheckBox) return false;
    return Post({Message::Kind::kClick, dialog, static_cast<uint32_t>(id)});
}

bool SimUi::PressKey(platform::Handle dialog, Key key) {
    const SimWindow* window = Window(dialog);
    if (window == nullptr || !TakesInput(*window)) return false;
    // Escape posts the cancel command whether or not a Cancel button exists. Enter clicks the
    // first enabled, shown default button, and returns false when there is none.
    if (key == Key::kEscape) return Post({Message::Kind::kCommand, dialog, platform::kIdCancel});
    for (const SimControl& control : window->controls)
        if (control.isDefault && control.enabled && IsShown(*window, control)) return Click(dialog, control.id);
    return false;
}

bool SimUi::PressCloseBox(platform::Handle dialog) {
    const SimWindow* window = Window(dialog);
    if (window == nullptr || !TakesInput(*window) || !window->HasSystemMenu()) return false;
    return Post({Message::Kind::kSysCommand, dialog, kScClose});
}

bool SimUi::ChooseSystemMenuItem(platform::Handle dialog, uint32_t command) {
    const SimWindow* window = Window(dialog);
    // Unlike the other inputs, this skips TakesInput, so a minimized window can still be restored
    // from its system menu.
    if (window == nullptr || !window->visible || !window->enabled || !window->HasSystemMenu()) return false;
    return Post({Message::Kind::kSysCommand, dialog, command});
}

void SimUi::Dispatch(const Message& message) {
    SimWindow* window = Window(message.window);
    if (window == nullptr) return;  // gone since the input was made
    const int id = static_cast<int>(message.value);
    switch (message.kind) {
        case Message::Kind::kClick: {
            SimControl* control = window->Control(id);
            // The enabled state is checked again at dispatch, so a control disabled after the
            // click was posted drops the click.
            if (control == nullptr || !control->enabled) return;
            // Only an auto check box, type 3, toggles itself; a plain check box leaves its state
            // to OnCommand.
            if (control->kind == ControlKind::kCheckBox && (control->style & 0xF) == 0x3) {
                control->checked = !control->checked;  // an auto check box turns before it tells
                Changed();
            }
            if (window->events != nullptr) window->events->OnCommand(id);
            break;
        }
        case Message::Kind::kCommand:
            if (window->events != nullptr) window->events->OnCommand(id);
            break;
        case Message::Kind::kSysCommand:
            // The default handling runs when there are no events or when OnSysCommand returns
            // false.
            if (window->events == nullptr || !window->events->OnSysCommand(message.value))
                DefaultSysCommand(*window, message.value);
            break;
        case Message::Kind::kQuit:
            break;
    }
}

// What DefDlgProc does with a system command nobody handled.
void SimUi::DefaultSysCommand(SimWindow& window, uint32_t command) {
    switch (command & 0xFFF0) {
        case kScClose: {
            // WM_CLOSE: Cancel, unless the dialog has a Cancel button that is disabled.
            const SimControl* cancel = window.Control(platform::kIdCancel);
            // The cancel command is posted, not delivered directly, so it is handled after the
            // current message.
            if (cancel == nullptr || cancel->enabled) Post({Message::Kind::kCommand, window.handle, platform::kIdCancel});
            break;
        }
        case kScMinimize: ShowWindow(window.handle, platform::kSwMinimize); break;
        case kScRestore: ShowWindow(window.handle, platform::kSwRestore); break;
        default: break;
    }
}

void SimUi::Paint(platform::Handle window) {
    SimWindow* w = Window(window);
    if (w != nullptr && w->events != nullptr) w->events->OnPaint();
}

platform::Handle SimUi::DragIcon(platform::Handle window) {
    SimWindow* w = Window(window);
    return w != nullptr && w->events != nullptr ? w->events->OnQueryDragIcon() : platform::kNullHandle;
}

bool SimUi::PeekMessage() {
    // The user is polled only when the queue is empty. The result is true for any waiting message,
    // including quit.
    if (m_queue.empty() && m_user != nullptr) m_user->Poll(*this);
    return !m_queue.empty();
}

bool SimUi::PumpMessage() {
    // With nobody to make input, an empty queue would wait for ever: the program ends instead.
    if (m_queue.empty() && (m_user == nullptr || !m_user->Act(*this, platform::kNullHandle) || m_queue.empty()))
        return false;
    const Message message = m_queue.front();
    m_queue.pop_front();
    if (message.kind == Message::Kind::kQuit) return false;
    Dispatch(message);
    return true;
}

// The exit code is stored as unsigned, so a negative code wraps around.
void SimUi::PostQuitMessage(int exitCode) { Post({Message::Kind::kQuit, platform::kNullHandle, static_cast<uint32_t>(exitCode)}); }

// Stays true after RunModal pushes the quit message back, but turns false once PumpMessage
// consumes it.
bool SimUi::QuitPosted() const {
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [](const Message& m) { return m.kind == Message::Kind::kQuit; });
}

void SimUi::EndWaitCursor() {
    // The depth never drops below zero; an unmatched EndWaitCursor is ignored.
    if (m_waitCursor > 0) --m_waitCursor;
}

void SimUi::ShellChangeNotify(int32_t event, uint32_t flags, const std::wstring& path) {
    // Notifications are kept in the order they were made, for tests to read through
    // ShellNotifications.
    m_shellNotifications.push_back(ShellNotification{event, flags, path});
}

}  // namespace sim
