#pragma once
// The simulated PC's fixed screen and font metrics. Every window measures its text in one font,
// "MS Shell Dlg" 8 as the templates ask for it at 96 dpi, with round numbers that keep the
// arithmetic of tests readable:
//  - dialog base units 6 x 13 pixels: x pixels = x units * 6 / 4, y pixels = y units * 13 / 8,
//    each rounded as MulDiv rounds (half away from zero);
//  - a character is 6 pixels wide, a full-width one (Hangul Jamo, CJK symbols and punctuation,
//    kana, CJK ideographs, Hangul syllables, compatibility ideographs, full-width forms) 12,
//    a control character (below U+0020) 0;
//  - a row of text is 13 pixels high, an empty text included;
//  - tabbed text has its tab stops every 48 pixels (8 average character widths);
//  - the screen is 1024 x 768 unless a test sets another size; icons are 32 x 32;
//  - a dialog's frame is 3 pixels wide on each side, its caption bar 19 pixels high.
#include <string>

#include "platform/ui.h"

namespace sim {

constexpr int kDialogBaseX = 6;
constexpr int kDialogBaseY = 13;
constexpr int kCharWidth = 6;
constexpr int kFullWidthCharWidth = 12;
constexpr int kRowHeight = 13;
constexpr int kTabStop = 48;
constexpr int kIconSize = 32;
constexpr int kFrameWidth = 3;
constexpr int kCaptionHeight = 19;

int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

int CharWidth(wchar_t c);
// The extent of a text without tab processing (a tab is a control character, 0 wide).
platform::Size TextExtent(const std::wstring& text);
// The extent with tabs expanded to the next tab stop.
platform::Size TabbedTextExtent(const std::wstring& text);

}  // namespace sim
