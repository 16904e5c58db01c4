/*
 * Keeps a chain of current applications through m_previous, and runs initialisation and then a
 * message loop that does the idle work whenever the queue runs empty.
 */
#include "platform/tk/application.h"

#include "platform/platform.h"

namespace tk {

namespace {
Application* g_current = nullptr;
}  // namespace

Application::Application() : m_previous(g_current) { g_current = this; }

Application::~Application() {
    // Only the current application hands currency back to its predecessor.
    if (g_current == this) g_current = m_previous;
}

Application* Application::Current() { return g_current; }

void Application::Run(const std::wstring& commandLineText) {
    m_commandLineText = commandLineText;
    if (!InitInstance()) return;
    platform::IUi& ui = platform::Ui();
    for (;;) {
        // Idle counts run 0, 1, 2 until OnIdle returns false or a message waits.
        for (long count = 0; !ui.PeekMessage() && OnIdle(count); ++count) {
        }
        if (!ui.PumpMessage()) return;
    }
}

void Application::InitCommonControls() { platform::Ui().InitCommonControls(); }

bool Application::OnIdle(long /*count*/) { return false; }

bool Application::PumpWaitingMessages() {
    platform::IUi& ui = platform::Ui();
    while (ui.PeekMessage()) {
        if (!ui.PumpMessage()) {
            ui.PostQuitMessage(0);
            return false;
        }
    }
    for (long count = 0; OnIdle(count); ++count) {
    }
    return true;
}

}  // namespace tk
