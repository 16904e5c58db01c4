// pump_check.exe: the Win32 toolkit's message pump (PeekMessage, then PumpMessage, as the
// program pumps during a run) while another thread redraws its window, as a program that
// takes a screenshot does, and the main loop's wait for the next message. Prints one PASS or
// FAIL line a finding and "DONE n failures".
#include "platform/win32/windows_api.h"

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/platform.h"
#include "platform/win32/win32_platform.h"
#include "tests/windows/common/win_check.h"

using wincheck::Failures;
using wincheck::Report;

namespace {

constexpr UINT kPing = WM_APP + 1;
// A pump that waits in vain is freed by a ping this long after it began.
constexpr DWORD kRescueMs = 10000;

int g_paints = 0;
int g_pings = 0;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        ++g_paints;
        return 0;
    }
    if (message == kPing) {
        ++g_pings;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateCheckWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"BvPumpCheck";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    if (RegisterClassW(&windowClass) == 0) return nullptr;
    return CreateWindowExW(0, L"BvPumpCheck", L"pump check", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 240, 120,
                           nullptr, nullptr, windowClass.hInstance, nullptr);
}

// Dispatches whatever waits, so that a case starts with an empty queue.
void Drain(platform::IUi& ui) {
    while (ui.PeekMessage()) ui.PumpMessage();
}

// PumpMessage's answer; *rescued: it returned only because a ping came kRescueMs later.
bool PumpWithRescue(platform::IUi& ui, HWND window, bool* rescued) {
    HANDLE returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> late{false};
    std::thread watchdog([&] {
        if (WaitForSingleObject(returned, kRescueMs) != WAIT_TIMEOUT) return;
        late = true;
        PostMessageW(window, kPing, 0, 0);
    });
    const bool pumped = ui.PumpMessage();
    SetEvent(returned);
    watchdog.join();
    CloseHandle(returned);
    *rescued = late;
    return pumped;
}

// The paint that a peek reported is drawn, before the fetch, by another thread's RedrawWindow
// (its WM_PAINT comes as a sent message, which the fetch handles first): nothing is left to
// fetch, and PumpMessage must not wait for a message that nobody sends.
void PaintDrawnBetweenPeekAndFetch(platform::IUi& ui, HWND window) {
    Drain(ui);
    InvalidateRect(window, nullptr, FALSE);
    Report(ui.PeekMessage(), "the invalidated window's paint waits");
    const int paintsBefore = g_paints;
    std::thread redraw([window] {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_FRAME);
    });
    bool sent = false;
    for (int i = 0; i < 500 && !sent; ++i) {
        sent = (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
        if (!sent) Sleep(10);
    }
    Report(sent, "another thread's RedrawWindow sends this thread the paint");
    bool rescued = false;
    const bool pumped = PumpWithRescue(ui, window, &rescued);
    redraw.join();
    Report(pumped && !rescued, "PumpMessage after the peek returns once the sent paint is handled (%s)",
           rescued ? "it waited until a message came 10 s later" : "no wait");
    Report(g_paints > paintsBefore, "... and the window was painted (%d paints)", g_paints - paintsBefore);
}

void PostedMessageDispatched(platform::IUi& ui, HWND window) {
    Drain(ui);
    const int pingsBefore = g_pings;
    PostMessageW(window, kPing, 0, 0);
    Report(ui.PeekMessage(), "a posted message waits");
    Report(ui.PumpMessage() && g_pings == pingsBefore + 1, "PumpMessage dispatches it");
}

// The main loop calls PumpMessage when its idle work is done and nothing waits: it waits.
void NothingWaitingWaitsForNext(platform::IUi& ui, HWND window) {
    Drain(ui);
    const int pingsBefore = g_pings;
    Report(!ui.PeekMessage(), "nothing waits");
    std::thread later([window] {
        Sleep(300);
        PostMessageW(window, kPing, 0, 0);
    });
    const bool pumped = ui.PumpMessage();
    later.join();
    Report(pumped && g_pings == pingsBefore + 1, "PumpMessage waits for the next message and dispatches it");
}

void QuitMessage(platform::IUi& ui) {
    Drain(ui);
    ui.PostQuitMessage(3);
    Report(ui.PeekMessage(), "the quit message waits");
    Report(!ui.PumpMessage(), "PumpMessage reports the quit message");
}

}  // namespace

int main() {
    platform::IUi& ui = platform::win32::Instance().Ui();
    HWND window = CreateCheckWindow();
    Report(window != nullptr, "a window");
    if (window != nullptr) {
        UpdateWindow(window);
        PaintDrawnBetweenPeekAndFetch(ui, window);
        PostedMessageDispatched(ui, window);
        NothingWaitingWaitsForNext(ui, window);
        QuitMessage(ui);
        DestroyWindow(window);
    }
    std::printf("DONE %d failures\n", Failures());
    return Failures() == 0 ? 0 : 1;
}
