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

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/config_info.h"
#include "engine/updater.h"
#include "platform/platform.h"
#include "platform/win32/win32_platform.h"
#include "tests/fixtures/dialog_app.h"
#include "text/language_module.h"
#include "ui/about_dlg.h"
#include "ui/details_dlg.h"
#include "ui/download_dlg.h"
#include "ui/search_dlg.h"

namespace {

int g_failures = 0;

void Report(bool ok, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::printf("%s ", ok ? "PASS" : "FAIL");
    std::vprintf(format, args);
    std::printf("\n");
    std::fflush(stdout);
    va_end(args);
    if (!ok) ++g_failures;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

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

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

std::wstring Title(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

void ExpectText(const char* what, const std::wstring& seen, const std::wstring& expected) {
    Report(seen == expected && !expected.empty(), "%s: '%s' (expected '%s')", what, Narrow(seen).c_str(),
           Narrow(expected).c_str());
}

// The client area is the template's size in dialog units at this window's base units.
void ExpectTemplateSize(const char* what, HWND dialog, int cx, int cy) {
    RECT expected{0, 0, cx, cy};
    MapDialogRect(dialog, &expected);
    RECT client{};
    GetClientRect(dialog, &client);
    Report(client.right == expected.right && client.bottom == expected.bottom, "%s: client %ldx%ld (template %ldx%ld)",
           what, client.right, client.bottom, expected.right, expected.bottom);
}

void Settle(DWORD ms);

// The window's pixels from the screen, as a 24-bit BMP, once it has painted itself anew.
void Screenshot(HWND window, const std::string& name) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_FRAME);
    Settle(200);
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageBytes;
    const std::string path = g_outDir + "\\" + name + ".bmp";
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(&file, sizeof file, 1, out) == 1 &&
                         std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                         std::fwrite(bits, imageBytes, 1, out) == 1;
    if (out != nullptr) std::fclose(out);
    Report(written, "screenshot %s", name.c_str());
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Lets the windows paint and take posted input for a while.
void Settle(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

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
    ExpectTemplateSize("search", window, 301, 163);
    ExpectText("search: title", Title(window), g_program->Text(106));
    ExpectText("search: message", ItemText(window, CBvSearchDlg::kMessageId), g_program->Text(102));
    ExpectText("search: Cancel", ItemText(window, platform::kIdCancel), g_program->Text(632));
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
    ExpectTemplateSize("main", main, 208, 232);
    std::wstring shortName;
    g_program->engine.GetConfig()->GetAppShortName(shortName, 0);
    ExpectText("main: title", Title(main), shortName);
    const struct {
        int id;
        int32_t text;
    } texts[] = {{1018, 140}, {1010, 141}, {1001, 142}, {1017, 143}, {1007, 144}, {1008, 145}, {1012, 146}, {1, 147}};
    for (const auto& t : texts) {
        const std::string what = "main: control " + std::to_string(t.id);
        ExpectText(what.c_str(), ItemText(main, t.id), g_program->Text(t.text));
    }
    Report(IsWindowEnabled(GetDlgItem(main, CBvDownloadDlg::kStartId)) &&
               IsDlgButtonChecked(main, CBvDownloadDlg::kFormatId) == BST_CHECKED,
           "main: Start enabled, Format Data Area checked");
    Screenshot(main, "main");
}

void CheckDetails(HWND details) {
    ExpectTemplateSize("details", details, 407, 248);
    ExpectText("details: title", Title(details), g_program->Text(154));
    ExpectText("details: upgrade group", ItemText(details, CBvDetailsDlg::kUpgradeGroupId), g_program->Text(151));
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
    ExpectTemplateSize("about", about, 321, 102);
    std::wstring title, version;
    g_program->engine.GetConfig()->GetAboutMenuText(title, 0);
    ExpectText("about: title", Title(about), title);
    g_program->texts.GetVersionText(version);
    ExpectText("about: version", ItemText(about, CBvAboutDlg::kVersionId), version);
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

    std::printf("DONE %d failures\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
