// dialogs_check.exe: the search dialog, the main download dialog, the version details dialog
// and the About box as the program shows them, on the real system. A timer looks at each
// window while it waits: its client area against the template's size at the system's dialog
// base units, its title and control texts against the language module's, and saves a
// screenshot; then it presses what a person would. Without a player the main dialog reports
// that it found none, and Show details says the player is gone: those boxes are answered too.
// The files group of the platform is checked on a file of the current directory first.
//
//   dialogs_check.exe LANGID OUT_DIR        (LANGID in hex, such as 0411)
//
// Prints one PASS or FAIL line a finding and "DONE n failures" at the end. The language
// modules and the component files are taken from the current directory.
#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/config_info.h"
#include "engine/updater.h"
#include "platform/platform.h"
#include "platform/win32/win32_platform.h"
#include "tests/fixtures/dialog_app.h"
#include "tests/windows/common/dialog_faces.h"
#include "tests/windows/common/win_check.h"
#include "text/language_module.h"
#include "ui/about_dlg.h"
#include "ui/details_dlg.h"
#include "ui/download_dlg.h"
#include "ui/search_dlg.h"

using namespace wincheck;

namespace {

// What start-up would have built: the configuration, the engine, the language module and the
// application around them.
struct Program {
    explicit Program(uint16_t langId) : texts(&config, engine.GetErrorRecord(), langId) {
        config.SetResource(&texts);
        engine.SetResource(&texts);
    }
    std::wstring Text(int32_t id) {
        std::wstring text;
        texts.GetText(id, text, false);
        return text;
    }
    CBvConfigInfo config;
    CBvUpdater engine{&config};
    CBvLanguageModule texts;
    bvtest::DialogApp app{engine, texts};
};

Program* g_program = nullptr;
std::string g_outDir;

void Screenshot(HWND window, const std::string& name) {
    Report(SaveWindowPixels(window, g_outDir + "\\" + name + ".bmp", 200), "screenshot %s", name.c_str());
}

void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// ---------------------------------------------------------------- the files group

void CheckFiles() {
    platform::IFiles& files = platform::Files();
    const std::wstring path = L"seam.tmp";
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f != nullptr) std::fclose(f);
    Report(files.SetFileAttributes(path, platform::kFileAttributeReadOnly), "files: SetFileAttributes read-only");
    Report((files.GetFileAttributes(path) & platform::kFileAttributeReadOnly) != 0, "files: read-only reported");
    const bool deleted = files.DeleteFile(path);
    const DWORD error = ::GetLastError();
    Report(!deleted && error == ERROR_ACCESS_DENIED, "files: a read-only file is not deleted (error %lu)", error);
    Report(files.SetFileAttributes(path, platform::kFileAttributeNormal), "files: attributes cleared");
    Report(files.DeleteFile(path), "files: deleted");
    const uint32_t gone = files.GetFileAttributes(path);
    Report(gone == platform::kInvalidFileAttributes && ::GetLastError() == ERROR_FILE_NOT_FOUND,
           "files: gone (error %lu)", ::GetLastError());
    std::wstring current;
    wchar_t system[MAX_PATH * 2] = {};
    GetCurrentDirectoryW(MAX_PATH * 2, system);
    const bool read = files.GetCurrentDirectory(current);
    Report(read && current == system && !current.empty(), "files: current directory %s", Narrow(current).c_str());
}

// ---------------------------------------------------------------- the search dialog

void CheckSearchDialog() {
    CBvSearchDlg search;
    Report(search.Create(), "search dialog created");
    HWND window = reinterpret_cast<HWND>(search.GetHandle());
    Settle(600);
    const DialogFace face = SearchFace(g_program->texts);
    ExpectTemplateSize(window, face);
    ExpectFace(window, face);
    Report(IsWindowVisible(GetDlgItem(window, CBvSearchDlg::kAnimationId)) &&
               !IsWindowVisible(GetDlgItem(window, CBvSearchDlg::kProgressId)),
           "search: the animation shown, the bar hidden");
    Screenshot(window, "search");

    search.ShowRecovery();
    search.BeginTask(1, 10);
    for (int i = 0; i < 4; ++i) search.Step(1);
    Settle(300);
    ExpectText("recovery: title", Title(window), g_program->Text(107));
    ExpectText("recovery: message", ItemText(window, CBvSearchDlg::kMessageId), g_program->Text(103));
    const LRESULT position = SendDlgItemMessageW(window, CBvSearchDlg::kProgressId, PBM_GETPOS, 0, 0);
    Report(position == 4 && IsWindowVisible(GetDlgItem(window, CBvSearchDlg::kProgressId)) &&
               !IsWindowVisible(GetDlgItem(window, CBvSearchDlg::kAnimationId)),
           "recovery: the bar shown at %ld of 10", static_cast<long>(position));
    Screenshot(window, "recovery");

    Click(window, platform::kIdCancel);
    Settle(300);
    Report(g_program->app.done && IsWindow(window) && IsWindowVisible(window), "search: Cancel sets the done flag and leaves it open");
    search.DestroyWindow();
}

// ---------------------------------------------------------------- the modal dialogs

int g_step = 0;
int g_boxes = 0;
bool g_finished = false;

BOOL CALLBACK TakeActiveDialog(HWND hwnd, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd) || std::wstring(name) != L"#32770") return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

void CheckMain(HWND main) {
    const DialogFace face = MainFace(g_program->config, g_program->texts);
    ExpectTemplateSize(main, face);
    ExpectFace(main, face);
    Report(IsWindowEnabled(GetDlgItem(main, CBvDownloadDlg::kStartId)) &&
               IsDlgButtonChecked(main, CBvDownloadDlg::kFormatId) == BST_CHECKED,
           "main: Start enabled, Format Data Area checked");
    Screenshot(main, "main");
}

void CheckDetails(HWND details) {
    const DialogFace face = DetailsFace(g_program->texts);
    ExpectTemplateSize(details, face);
    ExpectFace(details, face);
    wchar_t current[MAX_PATH * 2] = {};
    GetCurrentDirectoryW(MAX_PATH * 2, current);
    ExpectText("details: file of component 1", ItemText(details, CBvDetailsDlg::kRows[0].filePath),
               std::wstring(current) + L"\\bootmanager.sb");
    ExpectText("details: component 3", ItemText(details, CBvDetailsDlg::kRows[2].currentLabel), L"Player");
    Report(!ItemText(details, CBvDetailsDlg::kRows[3].upgradeVersion).empty(), "details: upgrade version of component 4 %s",
           Narrow(ItemText(details, CBvDetailsDlg::kRows[3].upgradeVersion)).c_str());
    ExpectText("details: chip revision", ItemText(details, CBvDetailsDlg::kChipRevisionId), L"0");
    Screenshot(details, "details");
}

void CheckAbout(HWND about) {
    const DialogFace face = AboutFace(g_program->config, g_program->texts);
    ExpectTemplateSize(about, face);
    ExpectFace(about, face);
    Report(SendDlgItemMessageW(about, CBvAboutDlg::kIconId, STM_GETICON, 0, 0) != 0, "about: icon set");
    Screenshot(about, "about");
}

// One step each time the timer fires, inside whichever modal loop runs.
void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    HWND window = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &TakeActiveDialog, reinterpret_cast<LPARAM>(&window));
    if (window == nullptr || g_finished) return;
    if (GetDlgItem(window, CBvDetailsDlg::kChipRevisionId) != nullptr) {
        CheckDetails(window);
        Click(window, IDOK);
    } else if (GetDlgItem(window, CBvAboutDlg::kLegalNoticeId) != nullptr) {
        CheckAbout(window);
        Click(window, IDOK);
    } else if (GetDlgItem(window, CBvDownloadDlg::kOverallBarId) != nullptr) {
        switch (g_step++) {
            case 0: CheckMain(window); Click(window, CBvDownloadDlg::kDetailsId); break;
            case 1: PostMessageW(window, WM_SYSCOMMAND, CBvProgramWindow::kAboutCommand, 0); break;
            default: Click(window, IDOK); g_finished = true; break;
        }
    } else {
        // A message box: without a player the program says so.
        std::printf("box: %s: %s\n", Narrow(Title(window)).c_str(), Narrow(ItemText(window, 0xFFFF)).c_str());
        ++g_boxes;
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dialogs_check.exe LANGID OUT_DIR\n");
        return 2;
    }
    const uint16_t langId = static_cast<uint16_t>(std::strtoul(argv[1], nullptr, 16));
    g_outDir = argv[2];
    platform::Install(&platform::win32::Instance());
    platform::Ui().InitCommonControls();
    Program program(langId);
    g_program = &program;
    Report(program.texts.GetStatus() == 0, "language module %s loaded", argv[1]);

    CheckFiles();
    CheckSearchDialog();

    // As start-up leaves the engine: the player looked for (none here), the upgrade versions
    // read from the component files.
    program.engine.OpenPlayer();
    program.engine.ReleasePlayer();
    CBvDownloadDlg main(&program.engine, platform::kNullHandle);
    program.engine.SetProgress(&main);
    main.SetModal(1);
    const UINT_PTR timer = SetTimer(nullptr, 0, 500, &OnTimer);
    const intptr_t result = main.DoModal();
    KillTimer(nullptr, timer);
    Report(result == IDOK && g_finished, "main dialog closed with OK after the details and the About box");
    Report(g_boxes == 2, "two boxes answered: no player at the start, none at Show details (%d)", g_boxes);

    std::printf("DONE %d failures\n", Failures());
    return Failures() == 0 ? 0 : 1;
}
