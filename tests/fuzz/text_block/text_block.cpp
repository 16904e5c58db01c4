// The message box's text measuring with the simulated screen's metrics, for any text on any
// screen width, and, when the input asks, the whole box laid out around such texts.
//  - A block's lines put back together (tabs where they stood) are the text; a line ends with
//    its line feed or at the text's end; an empty text is one empty line.
//  - A line is as wide as its characters and tabs, or, wider than three fifths of the screen,
//    wraps into rows that never pass that limit and that hold the whole line: no row too many,
//    none too few. A block is its widest line by the sum of its lines' heights.
//  - The box shows the message and its row of buttons inside its window, opens folded at the
//    separator, unfolds to show the details and folds back, and answers the button pressed.
//
// Input: the screen width and the icon width (16 bits each), one byte (bit 0 the whole box,
// bits 1-3 its type), then the message and, after a zero byte, the details, as UTF-8 (other
// bytes as Latin-1).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sim/pc/dialog_templates.h"
#include "sim/pc/screen_metrics.h"
#include "sim/pc/sim_pc.h"
#include "tests/fixtures/scripted_user.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/box_type.h"
#include "ui/message_box.h"
#include "ui/text_block.h"

namespace {

// A window of the message box's template that is never shown: the simulated screen measures
// in its one font whatever the window.
class MeasuringWindow : public tk::Dialog {
public:
    MeasuringWindow() : tk::Dialog(CBvMessageBox::kTemplateId, platform::kNullHandle) {}
};

struct Screen {
    sim::ScopedPc pc;
    MeasuringWindow window;
};

void CheckLine(const CBvTextLine& line, const std::wstring& original, const tk::Dialog& window, int screenWidth,
               int iconWidth) {
    // The tabs put back where they stood give the original line.
    const std::wstring& text = line.GetText();
    BV_FUZZ_CHECK(text.find(L'\t') == std::wstring::npos);
    const std::vector<size_t>* tabs = line.GetTabPositions();
    BV_FUZZ_CHECK((tabs == nullptr) == (original.find(L'\t') == std::wstring::npos));
    std::wstring rebuilt = text;
    for (size_t position : tabs != nullptr ? *tabs : std::vector<size_t>()) {
        BV_FUZZ_CHECK(position <= rebuilt.size());
        rebuilt.insert(position, 1, L'\t');
    }
    BV_FUZZ_CHECK(rebuilt == original);

    int width = 0;
    for (wchar_t c : text) width += sim::CharWidth(c);
    width += static_cast<int>(tabs != nullptr ? tabs->size() : 0) * sim::kTabStop;
    const platform::Size extent = line.Measure(window, screenWidth, iconWidth);
    const int limit = screenWidth / 5 * 3;
    BV_FUZZ_CHECK(extent.cy >= sim::kRowHeight && extent.cy % sim::kRowHeight == 0);
    if (width <= limit) {
        BV_FUZZ_CHECK(extent.cx == width && extent.cy == sim::kRowHeight);
        return;
    }
    // Rows no wider than the limit (a screen too narrow for any row gets rows of one pixel).
    BV_FUZZ_CHECK(extent.cx >= 1 && extent.cx <= std::max(limit - iconWidth - 45, 1));
    const long long rows = extent.cy / sim::kRowHeight;
    BV_FUZZ_CHECK(rows * extent.cx >= width && (rows - 1) * extent.cx < width);
}

// Measures a text as the box does and checks the block; returns its extent.
platform::Size CheckBlock(const std::wstring& text, const tk::Dialog& window, int screenWidth, int iconWidth) {
    const CBvTextBlock block(text, window, screenWidth, iconWidth);
    const std::vector<CBvTextLine>& lines = block.GetLines();
    BV_FUZZ_CHECK(!lines.empty());
    std::vector<std::wstring> originals;
    size_t start = 0;
    while (start < text.size()) {
        const size_t feed = text.find(L'\n', start);
        const size_t end = feed == std::wstring::npos ? text.size() : feed + 1;
        originals.push_back(text.substr(start, end - start));
        start = end;
    }
    if (originals.empty()) originals.emplace_back();
    BV_FUZZ_CHECK(lines.size() == originals.size());

    int width = 0, height = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        CheckLine(lines[i], originals[i], window, screenWidth, iconWidth);
        const platform::Size extent = lines[i].Measure(window, screenWidth, iconWidth);
        width = std::max(width, extent.cx);
        height += extent.cy;
    }
    BV_FUZZ_CHECK(block.GetWidth() == width && block.GetHeight() == height);
    return {width, height};
}

// The icon control's width in the template: what the box subtracts when it wraps the message
// (the icon it then shows gives the control the icon's own size).
int TemplateIconWidth() {
    const sim::DialogTemplate* box = sim::FindDialogTemplate(CBvMessageBox::kTemplateId);
    BV_FUZZ_CHECK(box != nullptr);
    for (size_t i = 0; i < box->itemCount; ++i) {
        if (box->items[i].id == CBvMessageBox::kIconId) return sim::DialogUnitsToPixelsX(box->items[i].cx);
    }
    bvfuzz::Fail("no icon control in the template", __FILE__, __LINE__);
}

bool Inside(const platform::Rect& control, int clientWidth, int clientHeight) {
    return control.left >= 0 && control.top >= 0 && control.right <= clientWidth && control.bottom <= clientHeight;
}

// The box as a person sees it: folded, unfolded, folded again, then the answer.
void CheckBox(sim::SimUi& ui, int type, const std::wstring& message, const std::wstring& details, int screenWidth) {
    const bool question = type == kBvBoxQuestion;
    const std::vector<int> row = question ? std::vector<int>{platform::kIdYes, platform::kIdNo}
                                          : std::vector<int>{platform::kIdOk};
    const int answer = row.back();
    std::vector<platform::Rect> windowRects;
    bvtest::ScriptedUser user(ui);
    user.Then([&](sim::SimUi& screen, platform::Handle box) {
        const sim::SimWindow& window = *screen.Find(box);
        windowRects.push_back(window.rect);
        const platform::Rect client = screen.GetClientRect(box);
        const platform::Rect icon = window.Control(CBvMessageBox::kIconId)->rect;
        const platform::Rect text = window.Control(CBvMessageBox::kMessageId)->rect;
        const platform::Size block = CheckBlock(message, MeasuringWindow(), screenWidth, TemplateIconWidth());
        BV_FUZZ_CHECK(text.Width() == block.cx && text.Height() == block.cy);
        BV_FUZZ_CHECK(Inside(icon, client.right, client.bottom) && Inside(text, client.right, client.bottom));
        const int textsBottom = std::max(icon.bottom, text.bottom);
        const platform::Rect separator = window.Control(CBvMessageBox::kSeparatorId)->rect;
        std::vector<int> shownButtons = row;
        if (!details.empty()) shownButtons.push_back(CBvMessageBox::kUnfoldId);
        int left = 0;
        for (int id : shownButtons) {
            const sim::SimControl& button = *window.Control(id);
            BV_FUZZ_CHECK(screen.IsShown(window, button) && button.enabled);
            BV_FUZZ_CHECK(Inside(button.rect, client.right, client.bottom));
            BV_FUZZ_CHECK(button.rect.left >= left && button.rect.top > textsBottom &&
                          button.rect.bottom < separator.top);
            left = button.rect.right;
        }
        for (int id : {platform::kIdOk, platform::kIdYes, platform::kIdNo, int{CBvMessageBox::kFoldId},
                       int{CBvMessageBox::kUnfoldId}}) {
            if (std::find(shownButtons.begin(), shownButtons.end(), id) == shownButtons.end())
                BV_FUZZ_CHECK(!screen.IsShown(window, *window.Control(id)));
        }
        BV_FUZZ_CHECK(!screen.IsShown(window, *window.Control(CBvMessageBox::kDetailsId)));
        BV_FUZZ_CHECK(window.rect.bottom == window.ClientOrigin().y + separator.bottom);
        BV_FUZZ_CHECK(screen.Click(box, details.empty() ? answer : int{CBvMessageBox::kUnfoldId}));
    });
    if (!details.empty()) {
        user.Then([&](sim::SimUi& screen, platform::Handle box) {
            const sim::SimWindow& window = *screen.Find(box);
            windowRects.push_back(window.rect);
            const sim::SimControl& text = *window.Control(CBvMessageBox::kDetailsId);
            const platform::Size block = CheckBlock(details, MeasuringWindow(), screenWidth, 0);
            BV_FUZZ_CHECK(text.rect.Width() == block.cx && text.rect.Height() == block.cy);
            BV_FUZZ_CHECK(screen.IsShown(window, text));
            BV_FUZZ_CHECK(window.rect.bottom == window.ClientOrigin().y + text.rect.bottom + 15);
            BV_FUZZ_CHECK(screen.IsShown(window, *window.Control(CBvMessageBox::kFoldId)));
            BV_FUZZ_CHECK(!screen.IsShown(window, *window.Control(CBvMessageBox::kUnfoldId)));
            BV_FUZZ_CHECK(screen.Click(box, CBvMessageBox::kFoldId));
        });
        user.Then([&](sim::SimUi& screen, platform::Handle box) {
            windowRects.push_back(screen.Find(box)->rect);
            BV_FUZZ_CHECK(screen.Click(box, answer));
        });
    }
    const int result = CBvMessageBox::ShowMessageBox(nullptr, type, L"Caption", message, details,
                                                     platform::kNullHandle);
    BV_FUZZ_CHECK(result == answer && user.StepsLeft() == 0);
    if (windowRects.size() == 3) BV_FUZZ_CHECK(windowRects[2] == windowRects[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Screen screen;
    bvfuzz::InputReader input(data, size);
    const int screenWidth = input.U16();
    const int iconWidth = input.U16();
    const uint8_t mode = input.U8();
    const std::vector<uint8_t> rest = input.Rest();
    const auto zero = std::find(rest.begin(), rest.end(), uint8_t{0});
    const std::wstring message = bvfuzz::WideText({rest.begin(), zero});
    const std::wstring details = bvfuzz::WideText({zero == rest.end() ? zero : zero + 1, rest.end()});

    CheckBlock(message, screen.window, screenWidth, iconWidth);
    CheckBlock(details, screen.window, screenWidth, 0);
    if ((mode & 1) != 0) {
        constexpr int kTypes[] = {kBvBoxError, kBvBoxInformation, kBvBoxWarning, kBvBoxQuestion, 1};
        sim::SimUi& ui = screen.pc.Pc().Screen();
        ui.SetScreenSize(screenWidth, 768);
        CheckBox(ui, kTypes[(mode >> 1) % 5], message, details, screenWidth);
    }
    return 0;
}
