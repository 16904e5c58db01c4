/*
 * Converts dialog units to pixels and measures text with the fixed metrics the header declares.
 * Each character adds its own width and control characters add none. Every extent is one row high,
 * whatever the text.
 */
#include "sim/pc/screen_metrics.h"

namespace sim {

namespace {

// MulDiv(value, numerator, denominator) for the non-negative values of dialog templates.
int MulDiv(int value, int numerator, int denominator) {
    // The product is taken in 64 bits so that value * numerator cannot overflow int. Adding half
    // the denominator before dividing rounds halves away from zero, and the negative branch
    // mirrors this. DialogUnitsToPixelsX(5) is (30 + 2) / 4 = 8, where 7.5 rounds up.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

bool IsFullWidth(wchar_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

}  // namespace

int DialogUnitsToPixelsX(int units) { return MulDiv(units, kDialogBaseX, 4); }
int DialogUnitsToPixelsY(int units) { return MulDiv(units, kDialogBaseY, 8); }

int CharWidth(wchar_t c) {
    if (c < 0x20) return 0;
    return IsFullWidth(c) ? kFullWidthCharWidth : kCharWidth;
}

platform::Size TextExtent(const std::wstring& text) {
    int width = 0;
    for (wchar_t c : text) width += CharWidth(c);
    return {width, kRowHeight};
}

platform::Size TabbedTextExtent(const std::wstring& text) {
    int width = 0;
    // A tab jumps to the next multiple of kTabStop strictly after the current width. "ab\tc" gives
    // 12, then (12 / 48 + 1) * 48 = 48, then 54; a tab reached at exactly 48 goes on to 96.
    for (wchar_t c : text) width = c == L'\t' ? (width / kTabStop + 1) * kTabStop : width + CharWidth(c);
    return {width, kRowHeight};
}

}  // namespace sim
