// The message box with details on the simulated screen: its measuring, its layout numbers, its
// buttons and answers. The numbers follow from the screen's fixed metrics
// (sim/pc/screen_metrics.h): 6-pixel characters, 13-pixel rows, dialog base units 6 x 13, a
// 3-pixel frame and a 19-pixel caption. Template 139 gives the icon control 30 x 33 pixels
// and the buttons 86 x 23.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/config_info.h"
#include "app/error_record.h"
#include "sim/pc/sim_pc.h"
#include "tests/fixtures/scripted_user.h"
#include "text/language_module.h"
#include "ui/box_type.h"
#include "ui/message_box.h"
#include "ui/text_block.h"

namespace {

using platform::Rect;

// What the screen shows of the box at one moment.
struct Seen {
    Rect window;
    std::wstring title;
    std::map<int, Rect> rects;
    std::map<int, bool> shown;     // visible and inside the window
    std::map<int, bool> enabled;
    std::map<int, std::wstring> texts;
    platform::Handle icon = platform::kNullHandle;
};

Seen Look(sim::SimUi& ui, platform::Handle box) {
    Seen seen;
    const sim::SimWindow* window = ui.Find(box);
    if (window == nullptr) return seen;
    seen.window = window->rect;
    seen.title = window->title;
    for (const sim::SimControl& control : window->controls) {
        seen.rects[control.id] = control.rect;
        seen.shown[control.id] = ui.IsShown(*window, control);
        seen.enabled[control.id] = control.enabled;
        seen.texts[control.id] = control.text;
        if (control.id == CBvMessageBox::kIconId) seen.icon = control.icon;
    }
    return seen;
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_module = std::make_unique<CBvLanguageModule>(&m_config, &m_record, 0x0409);
        m_config.SetResource(m_module.get());
    }
    sim::SimUi& Screen() { return m_scope.Pc().Screen(); }

    // Shows the box; each action runs on it while it waits, after a look at the screen.
    int Show(int type, const std::wstring& message, const std::wstring& details,
             std::vector<std::function<void(platform::Handle)>> actions) {
        for (auto& action : actions) {
            m_user.Then([this, action](sim::SimUi& ui, platform::Handle box) {
                m_seen.push_back(Look(ui, box));
                action(box);
            });
        }
        return CBvMessageBox::ShowMessageBox(m_module.get(), type, L"Caption", message, details,
                                             platform::kNullHandle);
    }
    std::function<void(platform::Handle)> Click(int id) {
        return [this, id](platform::Handle box) { EXPECT_TRUE(Screen().Click(box, id)) << id; };
    }
    std::function<void(platform::Handle)> Key(sim::Key key) {
        return [this, key](platform::Handle box) { EXPECT_TRUE(Screen().PressKey(box, key)); };
    }

    sim::ScopedPc m_scope;
    bvtest::ScriptedUser m_user{m_scope.Pc().Screen()};
    CBvConfigInfo m_config;
    CBvErrorRecord m_record;
    std::unique_ptr<CBvLanguageModule> m_module;
    std::vector<Seen> m_seen;
};

// One row ("Hello": 30 x 13) is centred on the 33-pixel icon: 33/2 - 13/2 + 15 = 25.
// B = icon bottom 48; the separator at 48 + 23 + 30; the details at 48 + 23 + 46.
TEST_F(MessageBoxTest, OneRowMessageIsCentredOnTheIcon) {
    EXPECT_EQ(Show(kBvBoxError, L"Hello", L"Detail text", {Click(platform::kIdOk)}), 1);
    ASSERT_EQ(m_seen.size(), 1u);
    const Seen& s = m_seen[0];
    EXPECT_EQ(s.rects.at(CBvMessageBox::kIconId), (Rect{15, 15, 47, 47}));  // the system icon's 32 x 32
    EXPECT_EQ(s.rects.at(CBvMessageBox::kMessageId), (Rect{60, 25, 90, 38}));
    EXPECT_EQ(s.rects.at(CBvMessageBox::kDetailsId), (Rect{15, 117, 81, 130}));
    EXPECT_EQ(s.rects.at(CBvMessageBox::kSeparatorId), (Rect{0, 101, 105, 102}));
    // OK and Details centred in W = max(90 * 2 + 26, ...) = 206: x = (206 - 180 + 4) / 2 = 15.
    EXPECT_EQ(s.rects.at(platform::kIdOk), (Rect{15, 63, 101, 86}));
    EXPECT_EQ(s.rects.at(CBvMessageBox::kUnfoldId), (Rect{105, 63, 191, 86}));
    EXPECT_EQ(s.rects.at(CBvMessageBox::kFoldId), (Rect{105, 63, 191, 86}));
    // Folded: the window ends at the separator's bottom, 22 + 102 pixels below its top.
    EXPECT_EQ(s.window, (Rect{0, 0, 206, 124}));
    EXPECT_EQ(s.title, L"Caption");
    EXPECT_EQ(s.texts.at(CBvMessageBox::kMessageId), L"Hello");
    EXPECT_EQ(s.texts.at(CBvMessageBox::kDetailsId), L"Detail text");
    EXPECT_EQ(s.texts.at(platform::kIdOk), L"&OK");
    EXPECT_EQ(s.texts.at(CBvMessageBox::kUnfoldId), L"&Details \u00BB");
    EXPECT_EQ(s.texts.at(CBvMessageBox::kFoldId), L"&Details \u00AB");
    EXPECT_EQ(s.icon, Screen().LoadSystemIcon(platform::SystemIcon::kHand));
    EXPECT_FALSE(s.shown.at(CBvMessageBox::kDetailsId));
    EXPECT_TRUE(s.shown.at(CBvMessageBox::kUnfoldId));
    EXPECT_FALSE(s.shown.at(CBvMessageBox::kFoldId));
    EXPECT_FALSE(s.shown.at(platform::kIdYes));
    EXPECT_FALSE(s.enabled.at(platform::kIdYes));
    EXPECT_FALSE(s.shown.at(platform::kIdNo));
}

// Three rows (39 high) start at 15; their bottom (54) is below the icon's and moves the rest.
TEST_F(MessageBoxTest, MessageOfSeveralRowsStartsAtTheTop) {
    Show(kBvBoxWarning, L"First line\nSecond line\nThird", L"d", {Click(platform::kIdOk)});
    ASSERT_EQ(m_seen.size(), 1u);
    const Seen& s = m_seen[0];
    EXPECT_EQ(s.rects.at(CBvMessageBox::kMessageId), (Rect{60, 15, 126, 54}));  // "Second line\n": 66 wide
    EXPECT_EQ(s.rects.at(CBvMessageBox::kSeparatorId), (Rect{0, 107, 141, 108}));
    EXPECT_EQ(s.rects.at(CBvMessageBox::kDetailsId), (Rect{15, 123, 21, 136}));
    EXPECT_EQ(s.rects.at(platform::kIdOk).top, 69);
    EXPECT_EQ(s.icon, Screen().LoadSystemIcon(platform::SystemIcon::kExclamation));
}

TEST_F(MessageBoxTest, UnfoldAddsTheDetailsAndFoldReturnsToTheSeparator) {
    Show(kBvBoxInformation, L"Hello", L"Detail text",
         {Click(CBvMessageBox::kUnfoldId), Click(CBvMessageBox::kFoldId), Click(platform::kIdOk)});
    ASSERT_EQ(m_seen.size(), 3u);
    EXPECT_EQ(m_seen[0].window, (Rect{0, 0, 206, 124}));
    // Unfolded: the details' bottom (22 + 130) and 15 pixels.
    EXPECT_EQ(m_seen[1].window, (Rect{0, 0, 206, 167}));
    EXPECT_TRUE(m_seen[1].shown.at(CBvMessageBox::kDetailsId));
    EXPECT_TRUE(m_seen[1].shown.at(CBvMessageBox::kFoldId));
    EXPECT_FALSE(m_seen[1].shown.at(CBvMessageBox::kUnfoldId));
    EXPECT_FALSE(m_seen[1].enabled.at(CBvMessageBox::kUnfoldId));
    EXPECT_EQ(m_seen[2].window, m_seen[0].window);
    EXPECT_FALSE(m_seen[2].shown.at(CBvMessageBox::kDetailsId));
    EXPECT_TRUE(m_seen[2].shown.at(CBvMessageBox::kUnfoldId));
    EXPECT_FALSE(m_seen[2].shown.at(CBvMessageBox::kFoldId));
    EXPECT_EQ(m_seen[0].icon, Screen().LoadSystemIcon(platform::SystemIcon::kInformation));
}

TEST_F(MessageBoxTest, QuestionWithDetailsCentresYesNoAndDetails) {
    EXPECT_EQ(Show(kBvBoxQuestion, L"Format?", L"Why", {Click(platform::kIdNo)}), 7);
    ASSERT_EQ(m_seen.size(), 1u);
    const Seen& s = m_seen[0];
    // Three buttons: W = 90 * 3 + 26 = 296, x = (296 - 270 + 4) / 2 = 15.
    EXPECT_EQ(s.rects.at(platform::kIdYes), (Rect{15, 63, 101, 86}));
    EXPECT_EQ(s.rects.at(platform::kIdNo), (Rect{105, 63, 191, 86}));
    EXPECT_EQ(s.rects.at(CBvMessageBox::kUnfoldId), (Rect{195, 63, 281, 86}));
    EXPECT_EQ(s.window.Width(), 296);
    EXPECT_FALSE(s.shown.at(platform::kIdOk));
    EXPECT_FALSE(s.enabled.at(platform::kIdOk));
    EXPECT_TRUE(s.shown.at(platform::kIdYes) && s.shown.at(platform::kIdNo));
    EXPECT_EQ(s.icon, Screen().LoadSystemIcon(platform::SystemIcon::kQuestion));
}

TEST_F(MessageBoxTest, QuestionWithoutDetailsShowsOnlyYesAndNo) {
    EXPECT_EQ(Show(kBvBoxQuestion, L"Format?", L"", {Click(platform::kIdYes)}), 6);
    ASSERT_EQ(m_seen.size(), 1u);
    const Seen& s = m_seen[0];
    EXPECT_EQ(s.rects.at(platform::kIdYes), (Rect{15, 63, 101, 86}));
    EXPECT_EQ(s.rects.at(platform::kIdNo), (Rect{105, 63, 191, 86}));
    EXPECT_EQ(s.window.Width(), 206);
    for (int id : {platform::kIdOk, CBvMessageBox::kFoldId, CBvMessageBox::kUnfoldId})
        EXPECT_FALSE(s.shown.at(id)) << id;
}

TEST_F(MessageBoxTest, EscAnswersOneAlsoInAQuestion) {
    EXPECT_EQ(Show(kBvBoxQuestion, L"Format?", L"Why", {Key(sim::Key::kEscape)}), 1);
    EXPECT_EQ(Show(kBvBoxError, L"Failed", L"Why", {Key(sim::Key::kEscape)}), 1);
    EXPECT_EQ(Show(kBvBoxError, L"Failed", L"Why", {Key(sim::Key::kEnter)}), 1);
}

TEST_F(MessageBoxTest, ANewBoxFitsTheScreenWidthItIsGiven) {
    Screen().SetScreenSize(800, 600);
    // 800 / 5 * 3 = 480; a 100-character line (600 px) wraps at 480 - 30 - 45 = 405: 2 rows.
    Show(kBvBoxError, std::wstring(100, L'x'), L"d", {Click(platform::kIdOk)});
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].rects.at(CBvMessageBox::kMessageId), (Rect{60, 15, 465, 41}));
}

// Measuring on its own: the rules for wrapping, tabs and line feeds.
class TextBlockTest : public MessageBoxTest {
protected:
    // Measures inside a box that shows, so the measuring window is a real one.
    platform::Size Measure(const std::wstring& text, int screenWidth, int iconWidth, size_t* lines = nullptr) {
        platform::Size size;
        class Probe : public tk::Dialog {
        public:
            Probe() : tk::Dialog(CBvMessageBox::kTemplateId, platform::kNullHandle) {}
            std::function<void()> atInit;
            bool OnInitDialog() override {
                atInit();
                EndDialog(1);
                return true;
            }
        } probe;
        probe.atInit = [&] {
            CBvTextBlock block(text, probe, screenWidth, iconWidth);
            size = {block.GetWidth(), block.GetHeight()};
            if (lines != nullptr) *lines = block.GetLines().size();
        };
        probe.DoModal();
        return size;
    }
};

TEST_F(TextBlockTest, MeasuresAsTheRulesSay) {
    const struct {
        const wchar_t* text;
        int screenWidth, iconWidth;
        int width, height;
        size_t lines;
    } cases[] = {
        {L"", 1024, 0, 0, 13, 1},                 // an empty text is one row
        {L"abc\n", 1024, 0, 18, 13, 1},           // a trailing line feed adds no line
        {L"a\n\nb", 1024, 0, 6, 39, 3},           // two line feeds: an empty line of a row
        {L"a\r\nbc", 1024, 0, 12, 26, 2},         // the carriage return stays, 0 wide
        {L"a\tb\tc", 1024, 0, 18 + 2 * 48, 13, 1},  // the text without tabs, one tab width each
        {L"\u30A2\u30A2", 1024, 0, 24, 13, 1},    // full-width characters
    };
    for (const auto& c : cases) {
        size_t lines = 0;
        const platform::Size size = Measure(c.text, c.screenWidth, c.iconWidth, &lines);
        EXPECT_EQ(size.cx, c.width) << static_cast<const void*>(c.text);
        EXPECT_EQ(size.cy, c.height) << static_cast<const void*>(c.text);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(TextBlockTest, LinesWiderThanThreeFifthsOfTheScreenWrap) {
    const std::wstring wide(120, L'm');  // 720 pixels; the limit is 1024 / 5 * 3 = 612
    // Message: rows of 612 - 30 - 45 = 537 pixels, ceil(720 / 537) = 2 rows.
    EXPECT_EQ(Measure(wide, 1024, 30).cx, 537);
    EXPECT_EQ(Measure(wide, 1024, 30).cy, 26);
    // Details (no icon): rows of 567, 2 rows; a line at the limit itself does not wrap.
    EXPECT_EQ(Measure(wide, 1024, 0).cx, 567);
    EXPECT_EQ(Measure(std::wstring(102, L'm'), 1024, 0).cx, 612);
    // Three rows: 1200 pixels in rows of 537.
    EXPECT_EQ(Measure(std::wstring(200, L'm'), 1024, 30).cy, 39);
}

// A screen so narrow that nothing is left for a row (125 / 5 * 3 - 30 - 45 = 0) must not
// divide by zero: the rows are one pixel wide.
TEST_F(TextBlockTest, ScreenTooNarrowToWrapStillMeasures) {
    const platform::Size size = Measure(std::wstring(20, L'm'), 125, 30);
    EXPECT_EQ(size.cx, 1);
    EXPECT_EQ(size.cy, 120 * 13);
}

TEST(TextLine, RemembersWhereTheTabsStood) {
    const CBvTextLine plain(L"abc");
    EXPECT_EQ(plain.GetTabPositions(), nullptr);
    const CBvTextLine tabbed(L"\ta\tb");
    EXPECT_EQ(tabbed.GetText(), L"ab");
    ASSERT_NE(tabbed.GetTabPositions(), nullptr);
    EXPECT_EQ(*tabbed.GetTabPositions(), (std::vector<size_t>{0, 2}));
}

}  // namespace
