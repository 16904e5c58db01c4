// The .rc reader of the build-time generator (string tables and dialog templates) against any
// text. It must accept or refuse with "file:line: reason", hand out UTF-16 that encodes back to
// the UTF-8 it read and keep every (language, id) once; its table writers must take whatever the
// reader accepted and write C++ source that holds each text as a literal reading back to the
// same text, and each control class as a plain literal. The UTF-8 decoder also meets the whole
// input alone.
#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tools/rcgen/rc_reader.h"
#include "tools/rcgen/table_writer.h"

namespace {

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            BV_FUZZ_CHECK(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF);
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else {
            BV_FUZZ_CHECK(cp < 0xDC00 || cp > 0xDFFF);  // no lone low surrogate
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Reads back a literal of Utf16Literal: u"...", where \ooo, \uXXXX and \xXXXX (ended by
// closing the literal and opening the next, u"...") stand for code units.
std::u16string FromLiteral(const std::string& literal) {
    BV_FUZZ_CHECK(literal.rfind("u\"", 0) == 0 && literal.size() >= 3 && literal.back() == '"');
    std::u16string text;
    for (size_t i = 2; i + 1 < literal.size(); ++i) {
        if (literal.compare(i, 3, "\"u\"") == 0) {  // the next literal of the concatenation
            i += 2;
            continue;
        }
        if (literal[i] != '\\') {
            BV_FUZZ_CHECK(literal[i] != '"');
            text += static_cast<char16_t>(static_cast<unsigned char>(literal[i]));
            continue;
        }
        const char kind = literal[++i];
        if (kind == '\\' || kind == '"') {
            text += static_cast<char16_t>(kind);
        } else if (kind >= '0' && kind <= '7') {
            text += static_cast<char16_t>(std::stoul(literal.substr(i, 3), nullptr, 8));
            i += 2;
        } else {
            BV_FUZZ_CHECK(kind == 'u' || kind == 'x');
            text += static_cast<char16_t>(std::stoul(literal.substr(i + 1, 4), nullptr, 16));
            i += 4;
        }
    }
    return text;
}

// A text as the reader hands it out: UTF-16 that encodes back to UTF-8 and reads back from
// the writer's literal.
void CheckText(const std::u16string& text) {
    std::u16string again;
    BV_FUZZ_CHECK(rcgen::Utf8ToUtf16(ToUtf8(text), again) && again == text);
    BV_FUZZ_CHECK(FromLiteral(rcgen::Utf16Literal(text)) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);

    std::u16string decoded;
    if (rcgen::Utf8ToUtf16(source, decoded)) BV_FUZZ_CHECK(ToUtf8(decoded) == source);

    rcgen::RcFile file;
    std::string error;
    if (!rcgen::ReadRcFile(source, "fuzz.rc", file, error)) {
        BV_FUZZ_CHECK(error.rfind("fuzz.rc:", 0) == 0);
        return 0;
    }
    BV_FUZZ_CHECK(error.empty());
    std::set<std::pair<uint16_t, uint16_t>> seen;
    for (const rcgen::RcString& s : file.strings) {
        BV_FUZZ_CHECK(seen.insert({s.langId, s.id}).second);
        CheckText(s.text);
    }
    seen.clear();
    for (const rcgen::RcDialog& dialog : file.dialogs) {
        BV_FUZZ_CHECK(seen.insert({dialog.langId, dialog.id}).second);
        BV_FUZZ_CHECK(!dialog.controls.empty());
        CheckText(dialog.caption);
        CheckText(dialog.font);
        for (const rcgen::RcControl& control : dialog.controls) {
            CheckText(control.text);
            // Written between quotes as it stands.
            BV_FUZZ_CHECK(std::all_of(control.className.begin(), control.className.end(), [](char c) {
                return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
            }));
        }
    }

    // The generated source is plain ASCII whatever the texts hold.
    std::ostringstream out;
    rcgen::WriteTables(out, {"BvUpdaterApp.exe", file.strings}, {{"bvmp0409.dll", file.strings}});
    rcgen::WriteDialogTables(out, file.dialogs);
    for (const char c : out.str()) BV_FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
    return 0;
}
