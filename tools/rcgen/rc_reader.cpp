/*
 * Reads .rc source into an RcFile, one top-level statement at a time. ReadRcFile keeps the
 * LANGUAGE in force and two sets of (language, id) pairs that refuse a repeated string or dialog.
 * It hands STRINGTABLE blocks to ReadStringTable and DIALOGEX templates to ReadDialog. Every
 * string text goes through Utf8ToUtf16, which rejects malformed bytes instead of replacing them.
 * The first failure returns false with the lexer's "file:line:" message, and the entries read
 * until then stay in out.
 */
#include "tools/rcgen/rc_reader.h"

#include "tools/rcgen/rc_dialogs.h"
#include "tools/rcgen/rc_lexer.h"

#include <set>
#include <utility>

namespace rcgen {

// Decodes one sequence per pass: the lead byte gives its payload bits and the number of
// continuation bytes. For example F0 9F 98 80 builds cp 0x1F600, which is written as the pair D83D
// DE00.
bool Utf8ToUtf16(const std::string& in, std::u16string& out) {
    out.clear();
    size_t i = 0;
    while (i < in.size()) {
        const unsigned char lead = static_cast<unsigned char>(in[i]);
        uint32_t cp;
        size_t extra;
        if (lead < 0x80) { cp = lead; extra = 0; }
        else if ((lead & 0xE0) == 0xC0) { cp = lead & 0x1F; extra = 1; }
        else if ((lead & 0xF0) == 0xE0) { cp = lead & 0x0F; extra = 2; }
        else if ((lead & 0xF8) == 0xF0) { cp = lead & 0x07; extra = 3; }
        else return false;
        // The last continuation byte sits at i + extra, so that index must still lie inside the
        // input.
        if (i + extra >= in.size()) return false;  // sequence cut short
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(in[i + k]);
            // Each continuation byte must have the form 10xxxxxx and adds six bits to cp.
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not text.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the continuation count. For example C0 80 decodes to 0 with extra 1,
        // which is below 0x80, so it is refused.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            // 0x1F600 - 0x10000 = 0xF600. Its top ten bits (0x3D) go into the high surrogate and
            // its low ten bits (0x200) into the low one.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        // Moves past the whole sequence, lead byte included.
        i += extra + 1;
    }
    // Empty input gives an empty output and true.
    return true;
}

namespace {

// Called just after the STRINGTABLE word. It reads BEGIN or "{", then "id [,] text" pairs until
// END or "}". Reaching the end of the file inside the block fails as a missing id.
bool ReadStringTable(Lexer& lexer, uint16_t langId, std::set<std::pair<uint16_t, uint16_t>>& seen,
                     std::vector<RcString>& out, std::string& error) {
    Token token;
    if (!lexer.Next(token, error)) return false;
    if (!IsWord(token, "BEGIN") && token.kind != TokenKind::Open)
        return lexer.Fail(error, "STRINGTABLE must be followed by BEGIN");
    for (;;) {
        if (!lexer.Next(token, error)) return false;
        if (IsWord(token, "END") || token.kind == TokenKind::Close) return true;
        if (token.kind != TokenKind::Number) return lexer.Fail(error, "expected a string id or END");
        // The lexer caps numbers at 0xFFFF, so the cast keeps the value.
        const uint16_t id = static_cast<uint16_t>(token.number);
        if (!lexer.Next(token, error)) return false;
        // The comma is optional; when it is there, the token after it must be the string.
        if (token.kind == TokenKind::Comma && !lexer.Next(token, error)) return false;
        if (token.kind != TokenKind::String) return lexer.Fail(error, "expected a string after the id");
        // seen is shared by every table of the file, so an id may appear once per language across
        // all blocks.
        if (!seen.insert({langId, id}).second)
            return lexer.Fail(error, "string id " + std::to_string(id) + " defined twice");
        // The text is left empty here and filled by the decoder.
        RcString entry{langId, id, {}};
        if (!Utf8ToUtf16(token.text, entry.text)) return lexer.Fail(error, "string is not valid UTF-8");
        out.push_back(std::move(entry));
    }
}

}  // namespace

// Appends to out.strings and out.dialogs without clearing them first.
bool ReadRcFile(const std::string& source, const std::string& fileName, RcFile& out, std::string& error) {
    Lexer lexer(source, fileName);
    Token token;
    bool haveLanguage = false;
    uint16_t langId = 0;
    std::set<std::pair<uint16_t, uint16_t>> seenStrings;  // (language, id)
    std::set<std::pair<uint16_t, uint16_t>> seenDialogs;

    // Holds one token of lookahead. Each branch consumes the rest of its statement, and the read
    // at the loop's end fetches the next statement's first token.
    if (!lexer.Next(token, error)) return false;
    while (token.kind != TokenKind::End) {
        if (token.kind == TokenKind::Directive) {
            // The whole directive line must match one of the two texts exactly.
            if (token.text != "#include <windows.h>" && token.text != "#include <commctrl.h>")
                return lexer.Fail(error, "unsupported directive " + token.text);
        } else if (IsWord(token, "LANGUAGE")) {
            Token primary, comma, sub;
            if (!lexer.Next(primary, error) || !lexer.Next(comma, error) || !lexer.Next(sub, error))
                return false;
            // The primary language must fit in 10 bits and the sub-language in 6, the two fields
            // of the language id.
            if (primary.kind != TokenKind::Number || comma.kind != TokenKind::Comma ||
                sub.kind != TokenKind::Number || primary.number > 0x3FF || sub.number > 0x3F)
                return lexer.Fail(error, "LANGUAGE needs a primary and a sub-language number");
            // For example LANGUAGE 0x07, 0x01 gives (1 << 10) | 7 = 0x0407.
            langId = static_cast<uint16_t>((sub.number << 10) | primary.number);
            haveLanguage = true;
        } else if (IsWord(token, "STRINGTABLE")) {
            if (!haveLanguage) return lexer.Fail(error, "STRINGTABLE before any LANGUAGE statement");
            if (!ReadStringTable(lexer, langId, seenStrings, out.strings, error)) return false;
        } else if (token.kind == TokenKind::Number) {
            const uint16_t id = static_cast<uint16_t>(token.number);
            if (!lexer.Next(token, error)) return false;
            // A number at statement level can only start a dialog. The DIALOGEX word is checked
            // before the language and the duplicate id.
            if (!IsWord(token, "DIALOGEX")) return lexer.Fail(error, "expected DIALOGEX after a resource id");
            if (!haveLanguage) return lexer.Fail(error, "DIALOGEX before any LANGUAGE statement");
            if (!seenDialogs.insert({langId, id}).second)
                return lexer.Fail(error, "dialog " + std::to_string(id) + " defined twice");
            RcDialog dialog;
            dialog.langId = langId;
            dialog.id = id;
            // The duplicate check has already run, so a failed template leaves its (language, id)
            // marked in seenDialogs.
            if (!ReadDialog(lexer, dialog, error)) return false;
            out.dialogs.push_back(std::move(dialog));
        } else {
            // The message names the word only when the token is a word.
            return lexer.Fail(error, "unsupported statement" +
                                         (token.kind == TokenKind::Word ? " " + token.text : std::string()));
        }
        if (!lexer.Next(token, error)) return false;
    }
    return true;
}

// Dialogs are still parsed and checked, so a bad dialog fails this call too. out only grows when
// the whole file reads cleanly.
bool ReadStringTables(const std::string& source, const std::string& fileName,
                      std::vector<RcString>& out, std::string& error) {
    RcFile file;
    if (!ReadRcFile(source, fileName, file, error)) return false;
    out.insert(out.end(), file.strings.begin(), file.strings.end());
    return true;
}

}  // namespace rcgen
