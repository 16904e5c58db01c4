#include "ui/text_block.h"

#include <algorithm>

namespace {

constexpr int kWrapMargin = 45;

}  // namespace

CBvTextLine::CBvTextLine(const std::wstring& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\t') {
            m_text.push_back(text[i]);
            continue;
        }
        if (!m_tabPositions) m_tabPositions = std::make_unique<std::vector<size_t>>();
        m_tabPositions->push_back(i);
    }
}

platform::Size CBvTextLine::Measure(const tk::Dialog& window, int screenWidth, int iconWidth) const {
    platform::Size extent = window.MeasureText(m_text);
    if (m_tabPositions) {
        const int tabWidth = window.MeasureTabbedText(L"\t").cx;
        extent.cx += static_cast<int>(m_tabPositions->size()) * tabWidth;
    }
    const int limit = (screenWidth / 5) * 3;
    if (extent.cx > limit) {
        // A small screen or a wide icon would leave no room at all: wrap at one pixel
        // rather than divide by nothing.
        const int rowWidth = std::max(limit - iconWidth - kWrapMargin, 1);
        const int rows = (extent.cx + rowWidth - 1) / rowWidth;
        extent.cy *= rows;
        extent.cx = rowWidth;
    }
    return extent;
}

CBvTextBlock::CBvTextBlock(const std::wstring& text, const tk::Dialog& window, int screenWidth, int iconWidth) {
    // A line feed stays at the end of its line; a text that ends with one has no empty line after it.
    std::wstring line;
    for (size_t i = 0; i < text.size(); ++i) {
        line.push_back(text[i]);
        if (text[i] == L'\n' || i + 1 == text.size()) {
            m_lines.emplace_back(line);
            line.clear();
        }
    }
    if (m_lines.empty()) m_lines.emplace_back(std::wstring());

    for (const CBvTextLine& each : m_lines) {
        const platform::Size extent = each.Measure(window, screenWidth, iconWidth);
        m_width = std::max(m_width, extent.cx);
        m_height += extent.cy;
    }
}
