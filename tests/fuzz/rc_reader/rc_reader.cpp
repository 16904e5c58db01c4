// The .rc reader of the build-time string table generator against any text. It must accept or
// refuse with "file:line: reason", hand out UTF-16 that encodes back to the UTF-8 it read, keep
// every (language, id) once; its table writer must take whatever the reader accepted and
// write each text as a literal that reads back to the same text.
// The UTF-8 decoder also meets the whole input alone.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);

    std::u16string decoded;
    if (rcgen::Utf8ToUtf16(source, decoded)) BV_FUZZ_CHECK(ToUtf8(decoded) == source);

    std::vector<rcgen::RcString> strings;
    std::string error;
    if (!rcgen::ReadStringTables(source, "fuzz.rc", strings, error)) {
        BV_FUZZ_CHECK(error.rfind("fuzz.rc:", 0) == 0);
        return 0;
    }
    BV_FUZZ_CHECK(error.empty());
    std::set<std::pair<uint16_t, uint16_t>> seen;
    for (const rcgen::RcString& s : strings) {
        BV_FUZZ_CHECK(seen.insert({s.langId, s.id}).second);
        std::u16string again;
        BV_FUZZ_CHECK(rcgen::Utf8ToUtf16(ToUtf8(s.text), again) && again == s.text);
        BV_FUZZ_CHECK(FromLiteral(rcgen::Utf16Literal(s.text)) == s.text);
    }

    // The generated source is plain ASCII whatever the texts hold.
    std::ostringstream out;
    rcgen::WriteTables(out, {"BvUpdaterApp.exe", strings}, {{"bvmp0409.dll", strings}});
    for (const char c : out.str()) BV_FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
    return 0;
}
