/*
 * Tests for rcgen's reader of resource scripts, covering string tables and dialog templates, plus
 * its UTF-8 decoder and the C++ literal writer. Two helpers read a source string under a fixed
 * file name. With no error pointer, a failed read fails the test; with one, the message is handed
 * back. Tables of source and expected fragment pairs then check each refusal by substring, so a
 * case passes as long as the message contains its reason anywhere.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/rcgen/rc_reader.h"
#include "tools/rcgen/table_writer.h"

namespace {

using rcgen::RcString;

// The out-parameter gets the message only when the read fails and is cleared on success, so a
// refusal case that unexpectedly succeeds finds no reason and fails. The strings read so far are
// returned either way.
std::vector<RcString> Read(const std::string& source, std::string* error = nullptr) {
    std::vector<RcString> out;
    std::string message;
    const bool ok = rcgen::ReadStringTables(source, "x.rc", out, message);
    if (error) *error = ok ? std::string() : message;
    else EXPECT_TRUE(ok) << message;
    return out;
}

// The language ID is built as sublanguage shifted left by 10, ORed with primary: 0x04, 0x02 gives
// (0x02 << 10) | 0x04 = 0x0804. The second table shows that braces stand in for BEGIN/END, the
// comma after an ID may be left out, and a doubled quote reads as one quote.
TEST(RcReader, ReadsStringsWithTheLanguageInForce) {
    const auto strings = Read(
        "// comment\n/* block\n comment */\n"
        "LANGUAGE 0x04, 0x02\nSTRINGTABLE\nBEGIN\n  61, \"\xE4\xB8\x8D %s\"\n  62 \"a\"\"b\"\nEND\n"
        "LANGUAGE 9, 0\nSTRINGTABLE {\n 61, \"x\\ny\\tz\\\\\\\"\" }\n");
    // Three strings, not a "defined twice" error: ID 61 appears in two different languages, so
    // duplicates are judged per language.
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0].langId, 0x0804);
    EXPECT_EQ(strings[0].id, 61);
    EXPECT_EQ(strings[0].text, u"\u4E0D %s");
    EXPECT_EQ(strings[1].text, u"a\"b");
    EXPECT_EQ(strings[2].langId, 0x0009);
    EXPECT_EQ(strings[2].text, u"x\ny\tz\\\"");
}

TEST(RcReader, RefusesWhatWindresMightReadDifferently) {
    const struct {
        const char* source;
        const char* reason;
    } cases[] = {
        {"STRINGTABLE BEGIN 1, \"a\" END", "before any LANGUAGE"},
        {"LANGUAGE 9, 1 STRINGTABLE BEGIN 1, \"a\" 1, \"b\" END", "defined twice"},
        {"LANGUAGE 9, 1 STRINGTABLE BEGIN 1, \"a\\x41\" END", "unsupported escape"},
        {"LANGUAGE 9, 1 STRINGTABLE BEGIN 1, \"\xC3\" END", "not valid UTF-8"},
        {"LANGUAGE 9, 1 STRINGTABLE BEGIN 1, \"open\nEND", "line break inside a string"},
        {"LANGUAGE 9, 1 STRINGTABLE BEGIN 70000, \"a\" END", "out of range"},
        {"LANGUAGE 9, 1 ICON 1 \"a.ico\"", "unsupported statement ICON"},
        {"LANGUAGE 9 STRINGTABLE BEGIN END", "LANGUAGE needs"},
        {"LANGUAGE 9, 1\n\nSTRINGTABLE BEGIN 1, 2 END", "x.rc:3: expected a string"},
    };
    for (const auto& c : cases) {
        std::string error;
        Read(c.source, &error);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.source << " gave: " << error;
    }
}

// Same contract as Read, but for whole files through ReadRcFile, under the name d.rc.
rcgen::RcFile ReadFile(const std::string& source, std::string* error = nullptr) {
    rcgen::RcFile file;
    std::string message;
    const bool ok = rcgen::ReadRcFile(source, "d.rc", file, message);
    if (error) *error = ok ? std::string() : message;
    else EXPECT_TRUE(ok) << message;
    return file;
}

// Styles as windres writes them: a statement's defaults, WS_CHILD and WS_VISIBLE, then the
// styles given; a caption adds WS_CAPTION and a font DS_SETFONT.
TEST(RcReader, ReadsDialogTemplatesAsWindresWritesThem) {
    const rcgen::RcFile file = ReadFile(
        "#include <windows.h>\n#include <commctrl.h>\nLANGUAGE 0, 0\n"
        "7 DIALOGEX 1, 2, 30, 40\nSTYLE DS_MODALFRAME | WS_POPUP\nCAPTION \"T\u00e9\"\nFONT 8, \"MS Shell Dlg\"\n"
        "BEGIN\n"
        "  LTEXT \"a\", 10, 1, 2, 3, 4\n"
        "  EDITTEXT 11, 1, 2, 3, 4, ES_CENTER | WS_DISABLED\n"
        "  PUSHBUTTON \"&Go\", 12, 1, 2, 3, 4, WS_DISABLED | NOT WS_TABSTOP\n"
        "  CONTROL \"\", 13, \"msctls_progress32\", WS_BORDER, 5, 6, 7, 8, 0x200\n"
        "  GROUPBOX \"g\", 14, 1, 2, 3, 4\n"
        "END\n");
    ASSERT_EQ(file.dialogs.size(), 1u);
    const rcgen::RcDialog& d = file.dialogs[0];
    EXPECT_EQ(d.id, 7);
    // WS_POPUP 0x80000000 | WS_CAPTION 0x00C00000 (from CAPTION) | DS_MODALFRAME 0x80 | DS_SETFONT
    // 0x40 (from FONT) = 0x80C000C0. The dialog itself gets no WS_CHILD or WS_VISIBLE.
    EXPECT_EQ(d.style, 0x80C000C0u);
    EXPECT_EQ(d.caption, u"T\u00E9");
    EXPECT_EQ(d.font, u"MS Shell Dlg");
    EXPECT_EQ(d.pointSize, 8);
    EXPECT_EQ(d.cy, 40);
    ASSERT_EQ(d.controls.size(), 5u);
    // Worked styles: LTEXT is WS_CHILD 0x40000000 | WS_VISIBLE 0x10000000 | WS_GROUP 0x20000.
    // EDITTEXT adds its defaults WS_BORDER and WS_TABSTOP, plus WS_DISABLED and ES_CENTER 1,
    // giving 0x58810001. NOT WS_TABSTOP strips the push button's tab stop, leaving 0x58000000.
    // GROUPBOX is 0x50000000 | 7.
    const struct {
        const char* className;
        uint32_t style;
        uint32_t exStyle;
    } expected[] = {{"Static", 0x50020000u, 0},
                    {"Edit", 0x58810001u, 0},
                    {"Button", 0x58000000u, 0},
                    {"msctls_progress32", 0x50800000u, 0x200},
                    {"Button", 0x50000007u, 0}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(d.controls[i].className, expected[i].className) << i;
        EXPECT_EQ(d.controls[i].style, expected[i].style) << i;
        EXPECT_EQ(d.controls[i].exStyle, expected[i].exStyle) << i;
    }
    EXPECT_EQ(d.controls[2].text, u"&Go");
    // In a CONTROL statement the coordinates follow the class and style, so x is 5, not the 0x200
    // at the end, which is the extended style.
    EXPECT_EQ(d.controls[3].x, 5);
}

// The head gives a valid language and dialog header, so each case fails at the part it names. The
// control class must be plain: backslash, doubled quote, non-ASCII, tab and NUL are each refused.
TEST(RcReader, RefusesDialogsItCannotReadAsWindresWould) {
    const std::string head = "LANGUAGE 0, 0\n1 DIALOGEX 0, 0, 9, 9\n";
    const struct {
        std::string source;
        const char* reason;
    } cases[] = {
        {"#include <stdio.h>\n", "unsupported directive"},
        {"#define X 1\n", "unsupported directive"},
        {"1 DIALOGEX 0, 0, 9, 9 STYLE WS_POPUP BEGIN LTEXT \"\", 1, 0, 0, 1, 1 END", "before any LANGUAGE"},
        {head + "BEGIN LTEXT \"\", 1, 0, 0, 1, 1 END", "needs a STYLE"},
        {head + "STYLE WS_POPUP BEGIN END", "needs controls"},
        {head + "STYLE WS_FANCY BEGIN LTEXT \"\", 1, 0, 0, 1, 1 END", "unknown style WS_FANCY"},
        {head + "STYLE WS_POPUP BEGIN LISTBOX 1, 0, 0, 1, 1 END", "unsupported control LISTBOX"},
        {head + "STYLE WS_POPUP BEGIN LTEXT \"\", 1, 0, 0, 1 END", "expected a comma"},
        {head + "STYLE WS_POPUP BEGIN CONTROL \"\", 1, \"S\\\\x\", 0, 0, 0, 1, 1 END", "control class"},
        {head + "STYLE WS_POPUP BEGIN CONTROL \"\", 1, \"S\"\"x\", 0, 0, 0, 1, 1 END", "control class"},
        {head + "STYLE WS_POPUP BEGIN CONTROL \"\", 1, \"S\xC3\xA9\", 0, 0, 0, 1, 1 END", "control class"},
        {head + "STYLE WS_POPUP BEGIN CONTROL \"\", 1, \"S\tx\", 0, 0, 0, 1, 1 END", "control class"},
        {head + "STYLE WS_POPUP BEGIN CONTROL \"\", 1, \"S" + '\0' + "x\", 0, 0, 0, 1, 1 END", "control class"},
        {head + "STYLE WS_POPUP BEGIN LTEXT \"\", 1, 0, 0, 1, 1 END\n1 DIALOGEX 0, 0, 9, 9", "defined twice"},
        {"LANGUAGE 0, 0\n1 MENU", "expected DIALOGEX"},
    };
    for (const auto& c : cases) {
        std::string error;
        ReadFile(c.source, &error);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.source << " gave: " << error;
    }
}

// The valid input needs a surrogate pair for its four-byte sequence. Each bad input must be
// refused as a whole.
TEST(RcReader, DecodesUtf8AndRejectsMalformedSequences) {
    std::u16string out;
    EXPECT_TRUE(rcgen::Utf8ToUtf16("\xF0\x9F\x8E\xB5 \xC3\xA9", out));
    EXPECT_EQ(out, u"\U0001F3B5 \u00E9");
    // The failure message prints the first byte as a number, to identify which input passed.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE3\x81", "\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(rcgen::Utf8ToUtf16(bad, out)) << static_cast<int>(static_cast<unsigned char>(bad[0]));
}

TEST(TableWriter, LiteralsEscapeWhatCppWouldMisread) {
    // Octal escapes stop at three digits, so the 1 after \012 stays a separate character, whereas
    // a hex escape would absorb it.
    EXPECT_EQ(rcgen::Utf16Literal(u"a\"\\\n1\u00E9\u4E0D"), "u\"a\\\"\\\\\\0121\\351\\u4E0D\"");
}

}  // namespace
