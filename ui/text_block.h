#pragma once
// CBvTextLine and CBvTextBlock: a text measured in a window's font for the message box with
// details, lines wrapped at three fifths of the screen width.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/tk/dialog.h"

class CBvTextLine {
public:
    // Removes the tabs of text and remembers where they stood.
    explicit CBvTextLine(const std::wstring& text);

    const std::wstring& GetText() const { return m_text; }
    // Positions of the tabs in the original line; null when it had none.
    const std::vector<size_t>* GetTabPositions() const { return m_tabPositions.get(); }

    // The line's extent in the window's font; a line wider than three fifths of the screen
    // wraps into rows of that width less the icon width and 45 pixels.
    platform::Size Measure(const tk::Dialog& window, int screenWidth, int iconWidth) const;

private:
    std::wstring m_text;
    std::unique_ptr<std::vector<size_t>> m_tabPositions;
};

class CBvTextBlock {
public:
    // Splits text after each line feed and measures every line.
    CBvTextBlock(const std::wstring& text, const tk::Dialog& window, int screenWidth, int iconWidth);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::vector<CBvTextLine>& GetLines() const { return m_lines; }

private:
    std::vector<CBvTextLine> m_lines;
    int m_width = 0;
    int m_height = 0;
};
