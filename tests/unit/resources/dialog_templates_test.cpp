// The dialog templates the simulated PC builds its windows from are the ones windres compiles
// into the program: resources/dialogs.rc compiled by windres here, its DLGTEMPLATEEX bytes
// read back field by field and compared with the generated tables; and the templates hold
// what the dialogs need of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/pc/dialog_templates.h"

namespace {

// A reader of the little-endian bytes of a .res file.
class Bytes {
public:
    explicit Bytes(std::vector<uint8_t> data) : m_data(std::move(data)) {}
    bool AtEnd() const { return m_pos >= m_data.size(); }
    size_t Pos() const { return m_pos; }
    void Seek(size_t pos) { m_pos = pos; }
    void Align4() { m_pos = (m_pos + 3) & ~size_t{3}; }
    uint16_t U16() {
        const uint16_t v = static_cast<uint16_t>(m_data.at(m_pos) | (m_data.at(m_pos + 1) << 8));
        m_pos += 2;
        return v;
    }
    uint32_t U32() {
        const uint32_t low = U16();
        return low | (static_cast<uint32_t>(U16()) << 16);
    }
    // A name or an ordinal: ordinals come back as "#n".
    std::u16string SzOrOrd() {
        if (U16() == 0xFFFF) return u"#" + Digits(U16());
        m_pos -= 2;
        std::u16string text;
        for (uint16_t c = U16(); c != 0; c = U16()) text.push_back(static_cast<char16_t>(c));
        return text;
    }

private:
    static std::u16string Digits(uint16_t n) {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }
    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
};

std::u16string Lower(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

// A class as Windows tells classes apart: without case, the atoms of the predefined classes
// (which windres writes for LTEXT, PUSHBUTTON, EDITTEXT, ...) the same as their names.
std::u16string ClassName(const std::u16string& written) {
    if (written == u"#128") return u"button";
    if (written == u"#129") return u"edit";
    if (written == u"#130") return u"static";
    return Lower(written);
}

std::u16string ClassName(const char* name) { return Lower(std::u16string(name, name + std::strlen(name))); }

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

#ifdef BV_DIALOGS_RES
TEST(DialogTemplates, TheGeneratedTablesAreWhatWindresCompiles) {
    std::ifstream in(BV_DIALOGS_RES, std::ios::binary);
    ASSERT_TRUE(in) << BV_DIALOGS_RES;
    Bytes res(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    size_t compared = 0;
    while (!res.AtEnd()) {
        const size_t start = res.Pos();
        const uint32_t dataSize = res.U32();
        const uint32_t headerSize = res.U32();
        const std::u16string type = res.SzOrOrd();
        const std::u16string name = res.SzOrOrd();
        res.Seek(start + headerSize);
        const size_t next = (start + headerSize + dataSize + 3) & ~size_t{3};
        if (type != u"#5") {  // not a dialog (the empty first entry of a .res file)
            res.Seek(next);
            continue;
        }
        const uint16_t id = static_cast<uint16_t>(std::stoi(Narrow(name.substr(1))));
        const sim::DialogTemplate* t = sim::FindDialogTemplate(id);
        ASSERT_NE(t, nullptr) << "dialog " << id << " is not in the generated tables";
        SCOPED_TRACE("dialog " + std::to_string(id));
        EXPECT_EQ(res.U16(), 1);       // DLGTEMPLATEEX version
        EXPECT_EQ(res.U16(), 0xFFFF);  // signature
        res.U32();                     // help id
        EXPECT_EQ(res.U32(), t->exStyle);
        EXPECT_EQ(res.U32(), t->style);
        const uint16_t count = res.U16();
        ASSERT_EQ(count, t->itemCount);
        EXPECT_EQ(static_cast<int16_t>(res.U16()), t->x);
        EXPECT_EQ(static_cast<int16_t>(res.U16()), t->y);
        EXPECT_EQ(static_cast<int16_t>(res.U16()), t->cx);
        EXPECT_EQ(static_cast<int16_t>(res.U16()), t->cy);
        EXPECT_EQ(res.SzOrOrd(), u"");  // no menu
        EXPECT_EQ(res.SzOrOrd(), u"");  // the dialog class
        EXPECT_EQ(res.SzOrOrd(), std::u16string(t->caption));
        EXPECT_EQ(res.U16(), t->pointSize);
        res.U16();  // weight
        res.U16();  // italic and charset
        EXPECT_EQ(res.SzOrOrd(), std::u16string(t->font));
        for (uint16_t i = 0; i < count; ++i) {
            const sim::DialogItemTemplate& item = t->items[i];
            SCOPED_TRACE("control " + std::to_string(item.id));
            res.Align4();
            res.U32();  // help id
            EXPECT_EQ(res.U32(), item.exStyle);
            EXPECT_EQ(res.U32(), item.style);
            EXPECT_EQ(static_cast<int16_t>(res.U16()), item.x);
            EXPECT_EQ(static_cast<int16_t>(res.U16()), item.y);
            EXPECT_EQ(static_cast<int16_t>(res.U16()), item.cx);
            EXPECT_EQ(static_cast<int16_t>(res.U16()), item.cy);
            EXPECT_EQ(res.U32(), item.id);
            EXPECT_EQ(ClassName(res.SzOrOrd()), ClassName(item.className));
            EXPECT_EQ(res.SzOrOrd(), std::u16string(item.text));
            const uint16_t extra = res.U16();
            res.Seek(res.Pos() + extra);
        }
        ++compared;
        res.Seek(next);
    }
    EXPECT_EQ(compared, sim::BuiltDialogTemplateCount());
}
#endif

// What the dialogs and the message box need of their templates.
TEST(DialogTemplates, HoldTheControlsTheDialogsUse) {
    const struct {
        uint16_t dialog;
        std::vector<uint16_t> controls;
    } cases[] = {
        {100, {1005, 1007, 1016, 1006, 1}},
        {102, {1018, 1010, 1015, 1001, 1016, 1017, 1007, 1008, 1011, 1013, 1014, 1012, 1}},
        {129, {1000, 1003, 1012, 1011, 2}},
        {130, {1020, 1024, 1019, 1025, 1023, 1026, 1022, 1027, 1021, 1030, 1028, 1029, 1039, 1034, 1033,
               1042, 1035, 1032, 1041, 1036, 1031, 1040, 1004, 1038, 1037, 1}},
        {139, {1, 1000, 6, 7, 1008, 1009, 1013, 1001, 1010}},
    };
    for (const auto& c : cases) {
        const sim::DialogTemplate* t = sim::FindDialogTemplate(c.dialog);
        ASSERT_NE(t, nullptr) << c.dialog;
        ASSERT_EQ(t->itemCount, c.controls.size()) << c.dialog;
        for (size_t i = 0; i < t->itemCount; ++i) EXPECT_EQ(t->items[i].id, c.controls[i]) << c.dialog;
        EXPECT_EQ(std::u16string(t->font), u"MS Shell Dlg");
        EXPECT_EQ(t->pointSize, 8);
    }
    // The message box has no system menu; the main and search dialogs are visible at once.
    constexpr uint32_t kSysMenu = 0x00080000, kVisible = 0x10000000;
    EXPECT_EQ(sim::FindDialogTemplate(139)->style & kSysMenu, 0u);
    EXPECT_NE(sim::FindDialogTemplate(102)->style & kVisible, 0u);
    EXPECT_NE(sim::FindDialogTemplate(129)->style & kVisible, 0u);
    EXPECT_EQ(sim::FindDialogTemplate(130)->style & kVisible, 0u);
}

}  // namespace
