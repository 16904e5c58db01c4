#pragma once
// The tokens of the resource language as our .rc files use it: words, numbers (decimal or
// 0x hex, at most 0xFFFF), strings ("" for a quote and the escapes \n \r \t \\ \"), commas,
// braces, the '|' of style expressions and whole preprocessor lines.
#include <cstdint>
#include <string>

namespace rcgen {

enum class TokenKind { End, Word, Number, String, Comma, Open, Close, Bar, Directive };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;   // word, raw (already unescaped) UTF-8 string, or the directive's line
    uint32_t number = 0;
    int line = 0;
};

class Lexer {
public:
    Lexer(const std::string& source, const std::string& fileName) : m_src(source), m_file(fileName) {}

    bool Next(Token& token, std::string& error);
    // Sets error to "file:line: what" and returns false.
    bool Fail(std::string& error, const std::string& what) const;

private:
    bool SkipSpaceAndComments(std::string& error);
    bool ReadNumber(Token& token, std::string& error);
    bool ReadString(Token& token, std::string& error);

    const std::string& m_src;
    const std::string& m_file;
    size_t m_pos = 0;
    int m_line = 1;
};

inline bool IsWord(const Token& t, const char* word) { return t.kind == TokenKind::Word && t.text == word; }

}  // namespace rcgen
