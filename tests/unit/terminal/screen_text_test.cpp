// The simulated screen as text: the keys of a window and the lines of its block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tk/controls.h"
#include "platform/tk/dialog.h"
#include "sim/pc/sim_pc.h"
#include "sim/terminal/screen_text.h"

namespace {

// Fixture with one simulated PC per test. Show creates and shows a dialog from its template and
// returns the screen's window for its handle.
class ScreenTextTest : public ::testing::Test {
protected:
    const sim::SimWindow& Show(tk::Dialog& dialog) {
        EXPECT_TRUE(dialog.Create());
        dialog.ShowWindow(platform::kSwShow);
        return *Screen().Find(dialog.GetHandle());
    }
    sim::SimUi& Screen() { return m_scope.Pc().Screen(); }
    // Renders each key as "key=label", plus "*" for the default button, separated by spaces, so a
    // whole key set compares as one string.
    std::wstring Keys(const sim::SimWindow& window) {
        std::wstring keys;
        for (const sim::KeyBinding& key : sim::KeysOf(Screen(), window))
            keys += std::wstring(1, static_cast<wchar_t>(key.key)) + L"=" + key.label + (key.isDefault ? L"*" : L"") + L" ";
        return keys;
    }
    sim::ScopedPc m_scope;
};

TEST_F(ScreenTextTest, KeysAreMnemonicsThenFirstFreeLettersThenDigits) {
    tk::Dialog box(139, platform::kNullHandle);
    const sim::SimWindow& window = Show(box);
    // Item 1008 is hidden before the first read, so it has no key in the expected list.
    box.ShowItem(1008, false);
    EXPECT_EQ(Keys(window), L"o=OK* y=Yes n=No d=Details >> ");
    box.EnableItem(6, false);  // disabled: no key
    box.ShowItem(7, false);    // hidden: no key
    EXPECT_EQ(Keys(window), L"o=OK* d=Details >> ");
    // Texts without a free mnemonic or any letter (Chinese) get a digit.
    box.SetItemText(1, L"\u786E\u5B9A");
    box.SetItemText(1009, L"&OK too");
    EXPECT_EQ(Keys(window), L"1=\u786E\u5B9A* o=OK too ");

    tk::Dialog main(102, platform::kNullHandle);
    const sim::SimWindow& mainWindow = Show(main);
    main.EnableItem(1012, true);
    // "Start" finds its first letter taken by "Show details" and takes the next.
    EXPECT_EQ(Keys(mainWindow), L"s=Show details f=Format Data Area t=Start c=Close* ");
}

TEST_F(ScreenTextTest, WindowsAreBlocksOfRows) {
    tk::Dialog details(130, platform::kNullHandle);
    const sim::SimWindow& window = Show(details);
    details.SetItemText(1019, L"001.002.003");
    // Width 200 leaves every row unwrapped. The title line comes first, then the group headers
    // side by side.
    const std::vector<std::wstring> lines = sim::WindowText(Screen(), window, 200, false, 0);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], L"== Firmware Download ==");
    EXPECT_EQ(lines[1], L"  -- Current version --  -- Device Details --");
    // A label and its field share a row.
    EXPECT_EQ(lines[2], L"  Boot Manager  [ 001.002.003 ]  Chip Version  [  ]");

    tk::Dialog main(102, platform::kNullHandle);
    const sim::SimWindow& mainWindow = Show(main);
    tk::ProgressBar bar(main, 1014);
    bar.SetRange(0, 4);
    bar.SetPos(1);
    // With the fourth argument true, the window also gets its key line at the bottom, just below
    // the progress bar.
    const std::vector<std::wstring> mainLines = sim::WindowText(Screen(), mainWindow, 200, true, 0);
    // Position 1 in the range 0 to 4 is 25%. Of 30 cells, 7.5 are due and 7 are filled.
    EXPECT_EQ(mainLines[mainLines.size() - 2], L"  [#######.......................]  25%");
    EXPECT_EQ(mainLines.back(), L"[S] Show details  [F] Format Data Area  [C] Close (Enter)  [Esc] cancel");
}

TEST_F(ScreenTextTest, LongTextsWrapAtSpacesWithinTheWidth) {
    tk::Dialog box(139, platform::kNullHandle);
    const sim::SimWindow& window = Show(box);
    box.SetItemText(1001, L"one two three four five six");
    box.MoveItem(1001, {0, 0, 100, 13});
    // At width 16, "  one two three" takes 15 columns. Adding " four" would make 20, so the line
    // breaks there.
    const std::vector<std::wstring> lines = sim::WindowText(Screen(), window, 16, false, 0);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], L"  one two three");
    EXPECT_EQ(lines[2], L"  four five six");
}

TEST(ScreenText, ColumnsAndMnemonics) {
    // The katakana letter counts two columns and "\r\n" counts none: 1 + 1 + 2 = 4.
    EXPECT_EQ(sim::Columns(L"ab\u30A2\r\n"), 4u);
    // "&&" becomes a literal "&", and a single "&" is dropped.
    EXPECT_EQ(sim::WithoutMnemonic(L"&Yes && &No"), L"Yes & No");
    EXPECT_EQ(sim::ToUtf8(L"\u00BB\u30A2"), "\xC2\xBB\xE3\x82\xA2");
}

}  // namespace
