#pragma once
// Helpers of the Windows checks' own programs: one PASS or FAIL line a finding, a window's
// texts read back through Win32, and a window's pixels saved from the screen.
#include "platform/win32/windows_api.h"

#include <string>

namespace wincheck {

// Prints "PASS ..." or "FAIL ..." and counts the failures.
void Report(bool ok, const char* format, ...);
int Failures();

// ASCII as it is, anything else as '?', for the report lines.
std::string Narrow(const std::wstring& text);
// UTF-8, for texts handed to other programs.
std::string Utf8(const std::wstring& text);

// Work also on another process's windows (Windows marshals WM_GETTEXT).
std::wstring Title(HWND window);
std::wstring ItemText(HWND dialog, int id);
void ExpectText(const char* what, const std::wstring& seen, const std::wstring& expected);

// Lets this thread's windows paint and take posted input for a while.
void Settle(DWORD ms);

// The window's pixels from the screen, as a 24-bit BMP file, once it has painted itself anew
// (given settleMs to do so while this thread's messages are pumped).
bool SaveWindowPixels(HWND window, const std::string& path, DWORD settleMs);

}  // namespace wincheck
