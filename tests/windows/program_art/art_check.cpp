// art_check.exe: loads the program's icons as the program does (and from the drawn .ico
// files), opens and plays the searching clip in a real animation control, and prints one
// PASS or FAIL line a finding.
//
//   art_check.exe ART_DIR [STOP_FILE]
//
// With STOP_FILE, the dialog stays up with the clip playing after "READY" until that file
// exists, so that the check can take screenshots.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/windows/common/win_check.h"
#include "tests/windows/program_art/art_check_ids.h"

namespace {

using wincheck::Report;

// Set by DialogProc when the animation control sends ACN_START, and read at the end of CheckClip
// once playing has begun.
bool g_animationStarted = false;

HINSTANCE Self() {
    return GetModuleHandleW(nullptr);
}

// Each byte becomes the wchar_t of the same number, so ASCII paths come through as typed and bytes
// above 0x7F become the code points 0x80 to 0xFF.
std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text; ++text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    return wide;
}

// Lets the dialog and the control paint, and the animation thread run.
void Pump(DWORD milliseconds) {
    // The loop runs at least once, even for 0 ms. The unsigned subtraction keeps the elapsed time
    // right across a GetTickCount wrap.
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Without the sleep the loop would spin at full speed between messages.
        Sleep(10);
    } while (GetTickCount() - start < milliseconds);
}

using Pixels = std::vector<uint32_t>;  // 0xRRGGBB, top row first

// What a DC shows in the rectangle (0, 0, width, height).
Pixels Read(HDC source, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes a top-down DIB, so row 0 of the bits is the top row of the DC.
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    // A 32-bit DIB section gives direct access to the pixels. On little-endian Windows each
    // uint32_t reads as 0xXXRRGGBB.
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // GDI may batch the BitBlt, so the flush makes it finish before the bits are copied.
    GdiFlush();
    const uint32_t* first = static_cast<const uint32_t*>(bits);
    Pixels pixels(first, first + static_cast<size_t>(width) * static_cast<size_t>(height));
    // The top byte is not part of the colour. Clearing it lets pixels compare equal to AsPixel
    // values.
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

Pixels Capture(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    Pixels pixels = Read(dc, client.right, client.bottom);
    ReleaseDC(window, dc);
    return pixels;
}

// COLORREF holds 0x00BBGGRR, and this reorders it to Read's 0xRRGGBB. For example, RGB(1, 2, 3) is
// 0x030201 and comes out as 0x010203.
uint32_t AsPixel(COLORREF colour) {
    return (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
}

// The icon has the asked size, and drawn over a plain colour it leaves the corner alone and
// covers a good part of the rest: its mask and alpha work in the real renderer.
void CheckIcon(HICON icon, int size, const char* what) {
    ICONINFO info{};
    // GetIconInfo hands back its own colour and mask bitmaps, which are deleted below once their
    // size has been read.
    if (!icon || !GetIconInfo(icon, &info)) {
        Report(false, "%s: not loaded (error %lu)", what, GetLastError());
        return;
    }
    BITMAP colour{};
    const bool hasColour = info.hbmColor && GetObjectW(info.hbmColor, sizeof colour, &colour);
    Report(hasColour && colour.bmWidth == size && colour.bmHeight == size, "%s loads at %d x %d (got %ld x %ld)",
           what, size, size, colour.bmWidth, colour.bmHeight);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);

    constexpr COLORREF kPlain = RGB(255, 0, 255);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, size, size};
    HBRUSH brush = CreateSolidBrush(kPlain);
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    // DI_NORMAL applies both the mask and the image, so transparent pixels keep the plain fill and
    // every other pixel counts as covered.
    DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    const Pixels drawn = Read(memory, size, size);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    int covered = 0;
    for (uint32_t p : drawn)
        if (p != AsPixel(kPlain)) ++covered;
    // Pixel (0, 0) must keep the plain colour. More than a quarter of the pixels must be covered;
    // at 32 x 32 that means more than 256 of 1024.
    Report(drawn[0] == AsPixel(kPlain) && covered > size * size / 4,
           "%s draws with a transparent corner and %d of %d pixels covered", what, covered, size * size);
}

void CheckIcons(const std::wstring& artDir) {
    const struct {
        int id;
        int size;
        const wchar_t* file;
    } icons[] = {{128, 16, L"program.ico"}, {128, 32, L"program.ico"}, {135, 32, L"about.ico"}};
    for (const auto& icon : icons) {
        char what[64];
        std::snprintf(what, sizeof what, "icon %d resource", icon.id);
        CheckIcon(static_cast<HICON>(LoadImageW(Self(), MAKEINTRESOURCEW(icon.id), IMAGE_ICON, icon.size, icon.size,
                                                LR_SHARED)),
                  icon.size, what);
        std::snprintf(what, sizeof what, "%ls", icon.file);
        HICON fromFile = static_cast<HICON>(
            LoadImageW(nullptr, (artDir + L"\\" + icon.file).c_str(), IMAGE_ICON, icon.size, icon.size, LR_LOADFROMFILE));
        CheckIcon(fromFile, icon.size, what);
        if (fromFile) DestroyIcon(fromFile);
    }
}

INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        // WM_COMMAND from any control is reported as handled. Only ACN_START from the animation
        // control sets the flag.
        if (LOWORD(wParam) == IDC_ANIMATION && HIWORD(wParam) == ACN_START) g_animationStarted = true;
        return TRUE;
    default:
        return FALSE;
    }
}

void SetIcon(HWND dialog, int control, int id, int size) {
    HANDLE icon = LoadImageW(Self(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED);
    SendDlgItemMessageW(dialog, control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

int CountOf(const Pixels& pixels, uint32_t colour) {
    int count = 0;
    for (uint32_t p : pixels)
        if (p == colour) ++count;
    return count;
}

void CheckClip(HWND dialog) {
    HWND animation = GetDlgItem(dialog, IDC_ANIMATION);
    // As the search dialog does: clip 128 of the program's own module.
    Report(Animate_OpenEx(animation, Self(), MAKEINTRESOURCEW(128)) != FALSE, "ACM_OPEN opens clip 128");
    RECT client;
    GetClientRect(animation, &client);
    // The control must have resized itself to the clip's 80 x 50 frame.
    Report(client.right == 80 && client.bottom == 50, "the control takes the clip's size, 80 x 50 (got %ld x %ld)",
           client.right, client.bottom);
    // Lets the control paint the opened clip before the first capture.
    Pump(200);

    Report(Animate_Seek(animation, 0) != FALSE, "seeking frame 0");
    // Capture reads the window's DC, so it sees the frame the control has drawn after the seek.
    const Pixels first = Capture(animation);
    Report(Animate_Seek(animation, 7) != FALSE, "seeking frame 7");
    const Pixels middle = Capture(animation);
    Report(!first.empty() && first != middle, "frames 0 and 7 look different");

    // The clip's background gives way to the dialog's colour (transparent background).
    const uint32_t face = AsPixel(GetSysColor(COLOR_BTNFACE));
    const int faceCount = CountOf(first, face);
    const int total = static_cast<int>(first.size());
    // The face colour must fill the corner and between half and nine tenths of the frame. At 80 x
    // 50 that is more than 2000 and fewer than 3600 of 4000 pixels.
    Report(!first.empty() && first[0] == face && faceCount > total / 2 && faceCount < total * 9 / 10,
           "frame 0 shows the dialog's colour around the picture (%d of %d pixels; corner %06x, face %06x)",
           faceCount, total, first.empty() ? 0u : first[0], face);

    // From frame 0 to -1 (the last frame), with -1 repeats meaning it plays until stopped.
    Report(Animate_Play(animation, 0, -1, -1) != FALSE, "ACM_PLAY from the first to the last frame, repeating");
    // Frames change on their own while the messages run; collect a few different ones.
    std::set<Pixels> seen;
    const DWORD start = GetTickCount();
    while (seen.size() < 4 && GetTickCount() - start < 10000) {
        Pump(60);
        seen.insert(Capture(animation));
    }
    Report(seen.size() >= 4, "playing shows %u different frames within %lu ms", static_cast<unsigned>(seen.size()),
           GetTickCount() - start);
    Report(g_animationStarted, "the control reports ACN_START to the dialog");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: art_check.exe ART_DIR [STOP_FILE]\n");
        return 2;
    }
    const std::wstring artDir = Widen(argv[1]);
    // The animation class must be registered before the dialog template that holds the animation
    // control is created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_ANIMATE_CLASS};
    Report(InitCommonControlsEx(&controls) != FALSE, "common controls with the animation class");

    CheckIcons(artDir);

    // The dialog is modeless, so its messages are dispatched only while Pump runs.
    HWND dialog = CreateDialogParamW(Self(), MAKEINTRESOURCEW(IDD_ART_CHECK), nullptr, DialogProc, 0);
    Report(dialog != nullptr, "the test dialog opens (error %lu)", dialog ? 0ul : GetLastError());
    if (dialog) {
        SetIcon(dialog, IDC_ICON_128_SMALL, 128, 16);
        SetIcon(dialog, IDC_ICON_128_LARGE, 128, 32);
        SetIcon(dialog, IDC_ICON_135, 135, 32);
        // Gives the dialog and its three icons time to paint before the clip checks capture
        // pixels.
        Pump(300);
        CheckClip(dialog);

        if (argc > 2) {
            const std::wstring stopFile = Widen(argv[2]);
            // The flush makes READY reach a script reading stdout through a pipe. The script can
            // then take screenshots while the loop polls every 100 ms for STOP_FILE, giving up
            // after 60 s.
            std::printf("READY\n");
            std::fflush(stdout);
            const DWORD start = GetTickCount();
            while (GetFileAttributesW(stopFile.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < 60000)
                Pump(100);
        }
        Report(Animate_Stop(GetDlgItem(dialog, IDC_ANIMATION)) != FALSE, "ACM_STOP stops the clip");
        DestroyWindow(dialog);
    }
    std::printf("DONE %d failures\n", wincheck::Failures());
    // The exit code is 1 when any finding failed and 0 otherwise.
    return wincheck::Failures() ? 1 : 0;
}
