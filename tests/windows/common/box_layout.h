#pragma once
// The message box with details laid out again from the system's own font metrics: where its
// icon, texts, separator and buttons must lie and how large its window must be, folded and
// unfolded, checked against the rectangles read back through Win32.
#include "platform/win32/windows_api.h"

#include <string>

namespace wincheck {

struct BoxLayoutCase {
    const char* name;
    int type;  // kBvBoxError, kBvBoxQuestion, ...
    std::wstring message;
    std::wstring details;
};

// Reports every rectangle of box against the arithmetic; fontWindow has the box's font and
// dialog base units (the box itself, or a hidden copy of its template when the box belongs to
// another process, whose font this one cannot use). Returns the window's rectangle; folded,
// its bottom edge is the separator's, so the details lie below it.
RECT CheckBoxLayout(HWND box, HWND fontWindow, const BoxLayoutCase& c, bool unfolded);

}  // namespace wincheck
