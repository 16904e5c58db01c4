/*
 * Splits .rc source text into tokens for the resource reader: punctuation, whole directive lines,
 * quoted strings, numbers and words. Each Next call first skips blanks and comments while counting
 * lines, so every token and error carries the line on which it starts. At the end of the input
 * Next still succeeds and leaves the token default-constructed apart from its line. Failures fill
 * error with "file:line: message" and return false.
 */
#include "tools/rcgen/rc_lexer.h"

#include <cctype>

namespace rcgen {

bool Lexer::Next(Token& token, std::string& error) {
    if (!SkipSpaceAndComments(error)) return false;
    token = Token();
    token.line = m_line;
    // End of input: the token keeps its default kind, which is how callers see the end.
    if (m_pos >= m_src.size()) return true;
    const char c = m_src[m_pos];
    if (c == ',') { ++m_pos; token.kind = TokenKind::Comma; return true; }
    if (c == '{') { ++m_pos; token.kind = TokenKind::Open; return true; }
    if (c == '}') { ++m_pos; token.kind = TokenKind::Close; return true; }
    if (c == '|') { ++m_pos; token.kind = TokenKind::Bar; return true; }
    // A directive takes the rest of its line as one unparsed token; the position stays on the
    // newline so the skipper counts that line.
    if (c == '#') {
        const size_t end = m_src.find('\n', m_pos);
        token.kind = TokenKind::Directive;
        token.text = m_src.substr(m_pos, end == std::string::npos ? std::string::npos : end - m_pos);
        while (!token.text.empty() && (token.text.back() == '\r' || token.text.back() == ' ')) token.text.pop_back();
        m_pos = end == std::string::npos ? m_src.size() : end;
        return true;
    }
    if (c == '"') return ReadString(token, error);
    // Only a leading digit starts a number; '-' or '+' is an unexpected character, so no token is
    // ever negative.
    if (std::isdigit(static_cast<unsigned char>(c))) return ReadNumber(token, error);
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        size_t start = m_pos;
        while (m_pos < m_src.size() &&
               (std::isalnum(static_cast<unsigned char>(m_src[m_pos])) || m_src[m_pos] == '_'))
            ++m_pos;
        token.kind = TokenKind::Word;
        token.text = m_src.substr(start, m_pos - start);
        return true;
    }
    // Any other character, e.g. '-' or '=', stops the read with an error.
    return Fail(error, std::string("unexpected character '") + c + "'");
}

bool Lexer::Fail(std::string& error, const std::string& what) const {
    error = m_file + ":" + std::to_string(m_line) + ": " + what;
    return false;
}

bool Lexer::SkipSpaceAndComments(std::string& error) {
    while (m_pos < m_src.size()) {
        const char c = m_src[m_pos];
        if (c == '\n') { ++m_line; ++m_pos; }
        else if (c == ' ' || c == '\t' || c == '\r') { ++m_pos; }
        else if (m_src.compare(m_pos, 2, "//") == 0) {
            while (m_pos < m_src.size() && m_src[m_pos] != '\n') ++m_pos;
        } else if (m_src.compare(m_pos, 2, "/*") == 0) {
            const size_t end = m_src.find("*/", m_pos + 2);
            // An unterminated block comment fails rather than swallowing the rest of the file.
            if (end == std::string::npos) return Fail(error, "unterminated comment");
            // Newlines inside a block comment are counted so later tokens keep correct line
            // numbers.
            for (size_t k = m_pos; k < end; ++k) if (m_src[k] == '\n') ++m_line;
            m_pos = end + 2;
        } else {
            break;
        }
    }
    return true;
}

bool Lexer::ReadNumber(Token& token, std::string& error) {
    size_t start = m_pos;
    int base = 10;
    if (m_src.compare(m_pos, 2, "0x") == 0 || m_src.compare(m_pos, 2, "0X") == 0) {
        base = 16;
        m_pos += 2;
        start = m_pos;
    }
    uint64_t value = 0;
    // Decimal numbers are scanned with isxdigit too, so "12a" fails as a bad digit instead of
    // ending at 12.
    while (m_pos < m_src.size() && std::isxdigit(static_cast<unsigned char>(m_src[m_pos]))) {
        const char d = m_src[m_pos];
        const int digit = std::isdigit(static_cast<unsigned char>(d))
                              ? d - '0'
                              : (std::tolower(static_cast<unsigned char>(d)) - 'a' + 10);
        if (digit >= base) return Fail(error, "bad digit in number");
        value = value * base + digit;
        // Checked after every digit, so the value never grows past 0xFFFF unchecked: "65535"
        // passes, "65536" fails at its last digit.
        if (value > 0xFFFF) return Fail(error, "number out of range");
        ++m_pos;
    }
    // A "0x" with no hex digit after it fails here.
    if (m_pos == start) return Fail(error, "empty number");
    // A number glued to a letter or underscore, e.g. "10L" or "0x1G", is refused rather than split
    // into two tokens.
    if (m_pos < m_src.size() && (std::isalpha(static_cast<unsigned char>(m_src[m_pos])) || m_src[m_pos] == '_'))
        return Fail(error, "bad character after number");
    token.kind = TokenKind::Number;
    token.number = static_cast<uint32_t>(value);
    return true;
}

bool Lexer::ReadString(Token& token, std::string& error) {
    ++m_pos;  // opening quote
    std::string text;
    for (;;) {
        if (m_pos >= m_src.size()) return Fail(error, "unterminated string");
        const char c = m_src[m_pos];
        if (c == '\n') return Fail(error, "line break inside a string");
        if (c == '"') {
            // A doubled quote inside a string stands for one quote, so "say ""hi""" gives say
            // "hi".
            if (m_pos + 1 < m_src.size() && m_src[m_pos + 1] == '"') {
                text.push_back('"');
                m_pos += 2;
                continue;
            }
            ++m_pos;
            break;
        }
        if (c == '\\') {
            if (m_pos + 1 >= m_src.size()) return Fail(error, "unterminated string");
            const char e = m_src[m_pos + 1];
            switch (e) {
                case 'n': text.push_back('\n'); break;
                case 'r': text.push_back('\r'); break;
                case 't': text.push_back('\t'); break;
                case '\\': text.push_back('\\'); break;
                case '"': text.push_back('"'); break;
                default: return Fail(error, std::string("unsupported escape \\") + e);
            }
            m_pos += 2;
            continue;
        }
        text.push_back(c);
        ++m_pos;
    }
    token.kind = TokenKind::String;
    // The text stays as raw bytes; callers convert it as UTF-8.
    token.text = std::move(text);
    return true;
}

}  // namespace rcgen
