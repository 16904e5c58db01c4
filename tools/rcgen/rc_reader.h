#pragma once
// Reads the string tables and dialog templates of a UTF-8 .rc file: the subset of the
// resource language that our .rc files use, read the way windres -c 65001 reads it, so that
// the simulated PC serves exactly the texts and dialogs that the Windows build compiles.
#include <cstdint>
#include <string>
#include <vector>

namespace rcgen {

struct RcString {
    uint16_t langId;    // MAKELANGID of the LANGUAGE statement in force
    uint16_t id;
    std::u16string text;  // UTF-16, as LoadStringW hands it out
};

// A control of a dialog template as windres writes it: the class by name ("Button", "Edit",
// "Static" for the statements that windres writes as class atoms), the full style.
struct RcControl {
    uint16_t id = 0;
    std::string className;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::u16string text;
};

struct RcDialog {
    uint16_t langId = 0;
    uint16_t id = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::u16string caption;
    uint16_t pointSize = 0;
    std::u16string font;
    std::vector<RcControl> controls;
};

struct RcFile {
    std::vector<RcString> strings;
    std::vector<RcDialog> dialogs;
};

// Accepted: // and /* */ comments, "#include <windows.h>" and "#include <commctrl.h>" (the
// reader knows the style names they define), LANGUAGE primary, sub (decimal or 0x hex),
// STRINGTABLE BEGIN|{ id[,] "text" ... END|} blocks, and "id DIALOGEX x, y, cx, cy" with
// STYLE, EXSTYLE, CAPTION and FONT and the controls LTEXT, CTEXT, RTEXT, PUSHBUTTON,
// DEFPUSHBUTTON, AUTOCHECKBOX, GROUPBOX, EDITTEXT and CONTROL. Strings take "" for a quote
// and the escapes \n \r \t \\ \". Anything else is refused, so that the two compilers of
// the same file cannot silently disagree. Returns false with "file:line: reason" in error.
bool ReadRcFile(const std::string& source, const std::string& fileName, RcFile& out, std::string& error);

// ReadRcFile for the string tables alone.
bool ReadStringTables(const std::string& source, const std::string& fileName,
                      std::vector<RcString>& out, std::string& error);

// Decodes UTF-8 into UTF-16; false on malformed input.
bool Utf8ToUtf16(const std::string& in, std::u16string& out);

}  // namespace rcgen
