// window_check.exe: looks at a window of the updater program that runs beside it, as a person
// at the screen sees it, and reads it back through Win32: the window is found by the title
// the language module gives it, its client area is compared with its template at the system's
// dialog base units, its title and control texts with the language module's, and its pixels
// are saved for a look.
//
//   window_check.exe LANGID check KIND SHOT [CODE]   KIND: search, main, running, details,
//                                                    about, folded, unfolded (the error box
//                                                    of status CODE), question (the system's
//                                                    Yes/No box); SHOT: the BMP to write
//   window_check.exe LANGID point KIND ID            "POINT x y": the screen centre of the
//                                                    control, for a real click
//   window_check.exe LANGID gone KIND                waits up to 10 s until no window of that
//                                                    title is visible any more
//   window_check.exe LANGID about                    the About command of the main window's
//                                                    system menu
//   window_check.exe LANGID foreground               "FOREGROUND title" of the foreground window
//                                                    and "ON TOP title" of the window a click
//                                                    at its centre reaches
//   window_check.exe LANGID windows                  "WINDOW title" of every visible top-level
//                                                    window with a title
//
// LANGID in hex, such as 0411. Prints one PASS or FAIL line a finding and "DONE n failures"
// at the end; waits up to 60 s for the window. The language modules are taken from the
// current directory.
#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/config_info.h"
#include "app/error_record.h"
#include "platform/platform.h"
#include "platform/win32/win32_platform.h"
#include "tests/windows/common/box_layout.h"
#include "tests/windows/common/dialog_faces.h"
#include "tests/windows/common/win_check.h"
#include "text/language_module.h"
#include "ui/box_type.h"

using namespace wincheck;

namespace {

constexpr int kStartId = 1012, kTaskTextId = 1013, kOverallBarId = 1014;
constexpr int kMessageTextId = 1001, kDetailsTextId = 1010, kFoldId = 1008, kUnfoldId = 1009;
constexpr WPARAM kAboutCommand = 0x10;

struct Program {
    explicit Program(uint16_t langId) : texts(&config, &record, langId) { config.SetResource(&texts); }
    CBvConfigInfo config;
    CBvErrorRecord record;
    CBvLanguageModule texts;
};

bool FaceOf(Program& program, const std::string& kind, int32_t code, DialogFace& face) {
    if (kind == "search") face = SearchFace(program.texts);
    else if (kind == "main" || kind == "running") face = MainFace(program.config, program.texts);
    else if (kind == "details") face = DetailsFace(program.texts);
    else if (kind == "about") face = AboutFace(program.config, program.texts);
    else if (kind == "folded" || kind == "unfolded") face = ErrorBoxFace(program.texts, code);
    else if (kind == "question") face = QuestionFace(program.texts);
    else return false;
    return true;
}

// The visible top-level window of that title, waiting up to 60 s.
HWND WaitForWindow(const std::wstring& title) {
    for (int i = 0; i < 600; ++i) {
        HWND window = FindWindowW(nullptr, title.c_str());
        if (window != nullptr && IsWindowVisible(window)) return window;
        Sleep(100);
    }
    return nullptr;
}

bool Shown(HWND window, int id) { return IsWindowVisible(GetDlgItem(window, id)) != FALSE; }

// What differs between the looks of one template.
void CheckState(HWND window, const std::string& kind) {
    if (kind == "main") {
        Report(IsWindowEnabled(GetDlgItem(window, kStartId)) != FALSE, "main: Start enabled");
    } else if (kind == "running") {
        // The run has begun once its first step showed on the overall bar.
        for (int i = 0; i < 100 && SendDlgItemMessageW(window, kOverallBarId, PBM_GETPOS, 0, 0) == 0; ++i) Sleep(100);
        const LRESULT position = SendDlgItemMessageW(window, kOverallBarId, PBM_GETPOS, 0, 0);
        Report(!IsWindowEnabled(GetDlgItem(window, kStartId)) && position > 0 &&
                   !ItemText(window, kTaskTextId).empty(),
               "running: Start disabled, the overall bar at %ld, task '%s'", static_cast<long>(position),
               Narrow(ItemText(window, kTaskTextId)).c_str());
    } else if (kind == "folded" || kind == "unfolded") {
        const bool unfolded = kind == "unfolded";
        RECT frame{}, details{};
        GetWindowRect(window, &frame);
        GetWindowRect(GetDlgItem(window, kDetailsTextId), &details);
        // Folded, the details lie below the window's bottom edge; unfolded, inside it.
        const bool inside = details.bottom <= frame.bottom;
        Report(Shown(window, kFoldId) == unfolded && Shown(window, kUnfoldId) == !unfolded && inside == unfolded &&
                   !ItemText(window, kDetailsTextId).empty(),
               "%s: the details %s, the other Details button hidden", kind.c_str(),
               unfolded ? "shown" : "below the edge");
    }
}

int Check(Program& program, const std::string& kind, const std::string& shot, int32_t code) {
    DialogFace face;
    if (!FaceOf(program, kind, code, face)) return 2;
    face.name = kind.c_str();  // the look being checked names the findings
    HWND window = WaitForWindow(face.title);
    Report(window != nullptr, "%s: a window '%s'", kind.c_str(), Narrow(face.title).c_str());
    if (window == nullptr) return 1;
    // The error box is laid out around its texts (measured in its font, which a hidden copy of
    // its template has here); the dialogs have their template's size.
    if (face.templateId == 139) {
        HWND font = CreateHiddenCopy(face.templateId);
        const BoxLayoutCase layout{"box", kBvBoxError, ItemText(window, kMessageTextId),
                                   ItemText(window, kDetailsTextId)};
        Report(font != nullptr, "%s: a hidden copy of template 139", face.name);
        if (font != nullptr) {
            CheckBoxLayout(window, font, layout, kind == "unfolded");
            DestroyWindow(font);
        }
    } else if (face.templateId != 0) {
        ExpectTemplateSize(window, face);
    }
    ExpectFace(window, face);
    CheckState(window, kind);
    Report(SaveWindowPixels(window, shot, 300), "%s: screenshot %s", kind.c_str(), shot.c_str());
    return 0;
}

int Point(Program& program, const std::string& kind, int id) {
    DialogFace face;
    if (!FaceOf(program, kind, 0, face)) return 2;
    HWND window = WaitForWindow(face.title);
    HWND control = window != nullptr ? GetDlgItem(window, id) : nullptr;
    RECT r{};
    if (control == nullptr || !GetWindowRect(control, &r)) {
        std::printf("FAIL no control %d in a window '%s'\n", id, Narrow(face.title).c_str());
        return 1;
    }
    std::printf("POINT %ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return 0;
}

int Foreground() {
    HWND window = GetForegroundWindow();
    RECT r{};
    GetWindowRect(window, &r);
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HWND top = GetAncestor(WindowFromPoint(centre), GA_ROOT);
    std::printf("FOREGROUND %s\n", Utf8(Title(window)).c_str());
    std::printf("ON TOP %s\n", Utf8(Title(top)).c_str());
    return 0;
}

BOOL CALLBACK PrintTitle(HWND window, LPARAM) {
    const std::wstring title = Title(window);
    if (IsWindowVisible(window) && !title.empty()) std::printf("WINDOW %s\n", Utf8(title).c_str());
    return TRUE;
}

int Gone(Program& program, const std::string& kind) {
    DialogFace face;
    if (!FaceOf(program, kind, 0, face)) return 2;
    for (int i = 0; i < 100; ++i) {
        HWND window = FindWindowW(nullptr, face.title.c_str());
        if (window == nullptr || !IsWindowVisible(window)) return 0;
        Sleep(100);
    }
    std::printf("FAIL %s: still there after 10 s\n", kind.c_str());
    return 1;
}

int About(Program& program) {
    DialogFace face = MainFace(program.config, program.texts);
    HWND window = WaitForWindow(face.title);
    if (window == nullptr) return 1;
    PostMessageW(window, WM_SYSCOMMAND, kAboutCommand, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_check.exe LANGID check|point|gone|about|foreground|windows ...\n");
        return 2;
    }
    const uint16_t langId = static_cast<uint16_t>(std::strtoul(argv[1], nullptr, 16));
    const std::string command = argv[2];
    platform::Install(&platform::win32::Instance());
    platform::Ui().InitCommonControls();
    if (command == "foreground") return Foreground();
    if (command == "windows") return EnumWindows(&PrintTitle, 0) ? 0 : 1;
    Program program(langId);
    if (program.texts.GetStatus() != 0) {
        std::printf("FAIL language module %s not loaded\n", argv[1]);
        return 1;
    }
    if (command == "about") return About(program);
    if (command == "gone" && argc == 4) return Gone(program, argv[3]);
    if (command == "point" && argc == 5) return Point(program, argv[3], std::atoi(argv[4]));
    if (command != "check" || argc < 5) return 2;
    const int result = Check(program, argv[3], argv[4], argc > 5 ? std::atoi(argv[5]) : 0);
    std::printf("DONE %d failures\n", Failures());
    return result != 0 ? result : (Failures() == 0 ? 0 : 1);
}
