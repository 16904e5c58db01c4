// msgbox_check.exe: the message box with details as the program shows it, on the real
// system. For one language it shows an error box and a question box, each with details;
// while each box waits, a timer reads its window and control rectangles back through Win32,
// checks them against the layout arithmetic worked out here again with the system's own font
// metrics, saves a screenshot folded and unfolded, folds it again and answers it.
//
//   msgbox_check.exe LANGID OUT_DIR        (LANGID in hex, such as 0411)
//
// Prints one PASS or FAIL line a finding and "DONE n failures" at the end. The language
// modules are loaded from the current directory.
// windows.h without the A/W macros that share names with the toolkit seam.
#include "platform/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/config_info.h"
#include "app/error_record.h"
#include "app/status.h"
#include "platform/platform.h"
#include "platform/win32/win32_platform.h"
#include "tests/windows/common/box_layout.h"
#include "tests/windows/common/win_check.h"
#include "text/language_module.h"
#include "text/status_display.h"
#include "text/status_message.h"
#include "ui/box_type.h"

using namespace wincheck;

namespace {

constexpr int kFold = 1008, kUnfold = 1009;

// What one run of a box is about.
struct Case : BoxLayoutCase {
    int answer;
    std::string shotPrefix;
    // worked out at the first look
    RECT folded{};
    int step = 0;
    bool done = false;
};

Case* g_case = nullptr;

void Screenshot(HWND box, const std::string& path) {
    Report(SaveWindowPixels(box, path, 0), "screenshot %s", path.c_str());
}

BOOL CALLBACK TakeVisibleDialog(HWND hwnd, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    if (!IsWindowVisible(hwnd) || std::wstring(name) != L"#32770") return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

HWND FindBox() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &TakeVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void Click(HWND box, int id) { PostMessageW(GetDlgItem(box, id), BM_CLICK, 0, 0); }

// One step each time the timer fires, inside the box's own modal loop.
void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    Case& c = *g_case;
    HWND box = FindBox();
    if (box == nullptr || c.done) return;
    switch (c.step++) {
        case 0:
            c.folded = CheckBoxLayout(box, box, c, false);
            Screenshot(box, c.shotPrefix + "-folded.bmp");
            Click(box, kUnfold);
            break;
        case 1:
            CheckBoxLayout(box, box, c, true);
            Screenshot(box, c.shotPrefix + "-unfolded.bmp");
            Click(box, kFold);
            break;
        default: {
            RECT window{};
            GetWindowRect(box, &window);
            Report(EqualRect(&window, &c.folded) != FALSE, "%s: folding returns to the folded size", c.name);
            Click(box, c.answer);
            c.done = true;
            break;
        }
    }
}

void Run(CBvLanguageModule& texts, Case& c) {
    g_case = &c;
    const UINT_PTR timer = SetTimer(nullptr, 0, 400, &OnTimer);
    const int answer = MessageBoxWithDetails(texts, c.type, c.message, c.details, platform::kNullHandle);
    KillTimer(nullptr, timer);
    Report(c.done && answer == c.answer, "%s: answered %d (expected %d)", c.name, answer, c.answer);
}

// A stand-in that failed, so the error record names it.
class FailedCommand : public CBvBase {
public:
    FailedCommand() : CBvBase("CBvScsi_Nt") { SetStatus(ERR_SCSI_COMMAND); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: msgbox_check.exe LANGID OUT_DIR\n");
        return 2;
    }
    const uint16_t langId = static_cast<uint16_t>(std::strtoul(argv[1], nullptr, 16));
    const std::string outDir = argv[2];
    platform::Install(&platform::win32::Instance());
    platform::Ui().InitCommonControls();

    CBvConfigInfo config;
    CBvErrorRecord record;
    CBvLanguageModule texts(&config, &record, langId);
    config.SetResource(&texts);
    Report(texts.GetStatus() == 0, "language module %s loaded", argv[1]);

    // An error as the program reports it: the status text, and the player's error in the details
    // with a tabbed line and a line long enough to wrap.
    std::wstring deviceText;
    texts.GetDeviceErrorText(0x0501, deviceText, false);
    record.RecordFailureDetail(FailedCommand(), deviceText + L"\r\n\tCDB\tC9 02 00 00\r\n" + std::wstring(40, L'=') +
                                                    deviceText + deviceText);
    Case error{{"error", kBvBoxError, L"", L""}, IDOK, outDir + "\\error"};
    ComposeStatusMessage(texts, ERR_SCSI_COMMAND, error.message, error.details, false);
    Run(texts, error);

    Case question{{"question", kBvBoxQuestion, L"", L""}, IDYES, outDir + "\\question"};
    texts.GetText(161, question.message, false);
    texts.GetStatusText(ERR_FORMAT_NEEDED, question.details, false);
    Run(texts, question);

    std::printf("DONE %d failures\n", Failures());
    return Failures() == 0 ? 0 : 1;
}
