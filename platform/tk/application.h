#pragma once
// tk::Application: the program object of a dialog-based program. It holds the command-line
// text, the main window and the current-application pointer, and runs the instance
// initialisation; a program whose initialisation returns false ends without a message loop.
#include <string>

namespace tk {

class Dialog;

class Application {
public:
    // Becomes the current application; the one it replaces is current again after it (a
    // second instance of the program on a simulated PC lives inside the first one's run).
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application of the process, or null.
    static Application* Current();

    // InitInstance; when it returns true, the message loop until the quit message.
    void Run(const std::wstring& commandLineText);

    // The text after the program's name on its command line.
    const std::wstring& GetCommandLineText() const { return m_commandLineText; }
    Dialog* GetMainWindow() const { return m_mainWindow; }
    // Destroying the main window ends the message loop.
    void SetMainWindow(Dialog* window) { m_mainWindow = window; }

    // The common controls (progress bars, animation) the templates use.
    void InitCommonControls();

    // Idle work after the queue ran empty, called with counts 0, 1, 2, ... until it returns
    // false. The toolkit itself has none.
    virtual bool OnIdle(long count);

    // Processes every waiting message, then the idle work, and returns; false when the quit
    // message came (posted again, so that the loop around this one sees it too).
    bool PumpWaitingMessages();

protected:
    virtual bool InitInstance() { return false; }

private:
    std::wstring m_commandLineText;
    Dialog* m_mainWindow = nullptr;
    Application* m_previous;
};

}  // namespace tk
