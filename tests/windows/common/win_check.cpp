/*
 * Shared helpers of the check programs. Report prints one line and counts failures in a file-level
 * counter that Failures returns, so a program's exit code can reflect every earlier check. Texts
 * are read through fixed 512-character buffers. Settle pumps this thread's messages for a time,
 * and SaveWindowPixels uses it after a forced redraw, then copies the window's screen area into a
 * DIB section and writes it out as a BMP file.
 */
#include "tests/windows/common/win_check.h"

#include <cstdarg>
#include <cstdio>

namespace wincheck {

namespace {
// Only Report changes it.
int g_failures = 0;
}

void Report(bool ok, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::printf("%s ", ok ? "PASS" : "FAIL");
    std::vprintf(format, args);
    std::printf("\n");
    // Flushed at once so each line is out even if the process ends later without exiting normally.
    std::fflush(stdout);
    va_end(args);
    if (!ok) ++g_failures;
}

int Failures() { return g_failures; }

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

std::string Utf8(const std::wstring& text) {
    // A zero length would make WideCharToMultiByte fail, so empty returns at once.
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // The first call only measures, the second fills the buffer of that size.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &out[0], bytes, nullptr, nullptr);
    return out;
}

std::wstring Title(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    // A text longer than 511 characters is cut; a failed read leaves an empty string.
    return text;
}

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

void ExpectText(const char* what, const std::wstring& seen, const std::wstring& expected) {
    // An empty expected text fails even when the seen one is empty too.
    Report(seen == expected && !expected.empty(), "%s: '%s' (expected '%s')", what, Narrow(seen).c_str(),
           Narrow(expected).c_str());
}

void Settle(DWORD ms) {
    // Waits in 20 ms sleeps between pumps, so a wait runs up to about 20 ms past ms.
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

bool SaveWindowPixels(HWND window, const std::string& path, DWORD settleMs) {
    // Forces the frame and every child to repaint now, so the screen holds fresh pixels before the
    // copy.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_FRAME);
    Settle(settleMs);
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom row first, as BMP files store it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies from the screen at the window's position, so whatever covers the window is captured
    // too.
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // Ensures GDI has finished writing the bits before they are read directly.
    GdiFlush();
    // BMP rows are padded to 4 bytes: a width of 101 gives 303 bytes, stored as 304.
    const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    // The "BM" signature of a BMP file.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageBytes;
    FILE* out = std::fopen(path.c_str(), "wb");
    // True only when the DIB exists, the file opens and all three writes succeed.
    const bool written = bits != nullptr && out != nullptr && std::fwrite(&file, sizeof file, 1, out) == 1 &&
                         std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                         std::fwrite(bits, imageBytes, 1, out) == 1;
    if (out != nullptr) std::fclose(out);
    // The old bitmap goes back into the memory DC before this one is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return written;
}

}  // namespace wincheck
