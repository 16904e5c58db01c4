// bvtkdemo: the window toolkit on the simulated PC's screen, drawn by the terminal face. It
// shows a message box, a status as the program reports it, or the main dialog's bars moving,
// so the terminal face can be seen and driven (also by the tests, in tmux).
//
//   bvtkdemo [--lang LANGID] [--screen WIDTH] message TYPE TEXT [DETAILS]
//   bvtkdemo [--lang LANGID] status CODE
//   bvtkdemo [--lang LANGID] progress [TASKS [DELAY_MS]]
//
// TEXT and DETAILS take \n and \t. Prints "answer N" for a message box.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/config_info.h"
#include "app/error_record.h"
#include "app/status.h"
#include "platform/platform.h"
#include "platform/tk/controls.h"
#include "platform/tk/dialog.h"
#include "sim/pc/sim_pc.h"
#include "sim/terminal/terminal_face.h"
#include "text/language_module.h"
#include "text/status_display.h"
#include "tools/rcgen/rc_reader.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: bvtkdemo [--lang LANGID] [--screen WIDTH] message TYPE TEXT [DETAILS]\n"
                 "       bvtkdemo [--lang LANGID] status CODE\n"
                 "       bvtkdemo [--lang LANGID] progress [TASKS [DELAY_MS]]\n");
    return 2;
}

// An argument as text: UTF-8, with \n and \t.
std::wstring Text(const char* argument) {
    std::u16string utf16;
    if (!rcgen::Utf8ToUtf16(argument, utf16)) return std::wstring();
    std::wstring text;
    for (size_t i = 0; i < utf16.size(); ++i) {
        if (utf16[i] == u'\\' && i + 1 < utf16.size() && (utf16[i + 1] == u'n' || utf16[i + 1] == u't')) {
            text.push_back(utf16[++i] == u'n' ? L'\n' : L'\t');
        } else {
            text.push_back(static_cast<wchar_t>(utf16[i]));
        }
    }
    return text;
}

// A failed command, so that a status has something in the error record to tell.
class FailedCommand : public CBvBase {
public:
    explicit FailedCommand(int32_t status) : CBvBase("CBvScsi_Nt") {
        SetStatus(status);
        SetSystemError(21);
    }
};

// The main dialog's template with its bars moving through some tasks after Start.
class ProgressDemo : public tk::Dialog {
public:
    ProgressDemo(int tasks, int delayMs) : tk::Dialog(102, platform::kNullHandle), m_tasks(tasks), m_delayMs(delayMs) {}

protected:
    bool OnInitDialog() override {
        SetWindowText(L"Update");
        SetItemText(1015, L"001.000.004");
        SetItemText(1016, L"001.002.000");
        EnableItem(1012, true);
        m_overall.SetRange(0, m_tasks);
        m_overall.SetStep(1);
        return true;
    }
    bool OnCommand(int id) override {
        if (id != 1012) return tk::Dialog::OnCommand(id);
        Run();
        return true;
    }
    void OnCancel() override {
        if (!m_running) tk::Dialog::OnCancel();
    }

private:
    void Run() {
        m_running = true;
        for (int id : {1008, 1012, 1017, 1}) EnableItem(id, false);
        m_overall.SetPos(0);
        for (int task = 1; task <= m_tasks; ++task) {
            m_taskBar.SetRange(0, 10);
            m_taskBar.SetStep(1);
            m_taskBar.SetPos(0);
            SetItemText(1013, L"Task " + std::to_wstring(task) + L" of " + std::to_wstring(m_tasks));
            for (int step = 0; step < 10; ++step) {
                m_taskBar.StepIt();
                Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
            }
            m_overall.StepIt();
        }
        SetItemText(1013, L"Done");
        for (int id : {1008, 1012, 1017, 1}) EnableItem(id, true);
        m_running = false;
    }
    static void Pump() {
        platform::IUi& ui = platform::Ui();
        while (ui.PeekMessage()) {
            if (!ui.PumpMessage()) {
                ui.PostQuitMessage(0);
                return;
            }
        }
    }

    tk::ProgressBar m_overall{*this, 1014};
    tk::ProgressBar m_taskBar{*this, 1011};
    int m_tasks;
    int m_delayMs;
    bool m_running = false;
};

}  // namespace

int main(int argc, char** argv) {
    uint16_t langId = 0x0409;
    int screenWidth = 1024;
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (std::strcmp(argv[i], "--lang") == 0) langId = static_cast<uint16_t>(std::strtoul(argv[i + 1], nullptr, 16));
        else if (std::strcmp(argv[i], "--screen") == 0) screenWidth = std::atoi(argv[i + 1]);
        else return Usage();
    }
    if (i >= argc) return Usage();
    const std::string command = argv[i++];

    sim::ScopedPc scope;
    scope.Pc().SetUserLangId(langId);
    scope.Pc().Screen().SetScreenSize(screenWidth, 768);
    sim::TerminalFace face(scope.Pc().Screen(), STDIN_FILENO, stdout);
    CBvConfigInfo config;
    CBvErrorRecord record;
    CBvLanguageModule texts(&config, &record, langId);
    config.SetResource(&texts);

    if (command == "message" && (argc - i == 2 || argc - i == 3)) {
        const int answer = MessageBoxWithDetails(texts, std::atoi(argv[i]), Text(argv[i + 1]),
                                                 argc - i == 3 ? Text(argv[i + 2]) : std::wstring(), platform::kNullHandle);
        std::printf("answer %d\n", answer);
        return 0;
    }
    if (command == "status" && argc - i == 1) {
        const int32_t code = std::atoi(argv[i]);
        std::wstring deviceText;
        texts.GetDeviceErrorText(0x0501, deviceText, false);
        record.RecordFailureDetail(FailedCommand(code), deviceText);
        ShowStatus(texts, nullptr, code, platform::kNullHandle, false);
        return 0;
    }
    if (command == "progress" && argc - i <= 2) {
        ProgressDemo dialog(argc - i >= 1 ? std::atoi(argv[i]) : 5, argc - i == 2 ? std::atoi(argv[i + 1]) : 40);
        std::printf("result %ld\n", static_cast<long>(dialog.DoModal()));
        return 0;
    }
    return Usage();
}
