/*
 * Parses the body of a DIALOGEX statement from lexer tokens into an RcDialog: four coordinates,
 * header statements, then the controls between BEGIN and END. Style names resolve through a table
 * of windows.h and commctrl.h values, and each fixed control statement maps to a class name and
 * default style the way windres writes them. DialogReader keeps the current token and at most one
 * token of lookahead, so optional commas and "|" continuations can be tested without consuming
 * what follows. ReadDialog expects the lexer to stand just after "id DIALOGEX".
 */
#include "tools/rcgen/rc_dialogs.h"

#include <cstring>

namespace rcgen {

namespace {

constexpr uint32_t kWsChild = 0x40000000;
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kWsCaption = 0x00C00000;
constexpr uint32_t kWsGroup = 0x00020000;
constexpr uint32_t kWsTabStop = 0x00010000;
constexpr uint32_t kWsBorder = 0x00800000;
// Added to the dialog's style after the header whenever FONT gave a face name.
constexpr uint32_t kDsSetFont = 0x40;

// Looked up by exact, case-sensitive name; a name absent here makes StyleExpression fail with
// "unknown style".
const struct {
    const char* name;
    uint32_t value;
} kStyles[] = {
    {"WS_POPUP", 0x80000000}, {"WS_CHILD", kWsChild}, {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", kWsVisible}, {"WS_DISABLED", 0x08000000}, {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000}, {"WS_CAPTION", kWsCaption}, {"WS_BORDER", kWsBorder},
    {"WS_DLGFRAME", 0x00400000}, {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000}, {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", kWsGroup},
    {"WS_TABSTOP", kWsTabStop}, {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_CLIENTEDGE", 0x200}, {"WS_EX_STATICEDGE", 0x20000},
    {"DS_3DLOOK", 0x4}, {"DS_FIXEDSYS", 0x8}, {"DS_SETFONT", kDsSetFont}, {"DS_MODALFRAME", 0x80},
    {"DS_CENTER", 0x800}, {"DS_SHELLFONT", 0x48},
    {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
    {"BS_GROUPBOX", 0x7},
    {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_BLACKFRAME", 0x7},
    {"SS_NOPREFIX", 0x80}, {"SS_CENTERIMAGE", 0x200}, {"SS_SUNKEN", 0x1000},
    {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_AUTOHSCROLL", 0x80},
    {"ES_READONLY", 0x800},
    {"ACS_CENTER", 0x1}, {"ACS_TRANSPARENT", 0x2}, {"ACS_AUTOPLAY", 0x4},
    {"PBS_SMOOTH", 0x1},
};

// The statements windres writes with a class atom, their class and default style.
const struct {
    const char* statement;
    const char* className;
    // The low bits are the class's own style from kStyles, e.g. CTEXT's 0x1 is SS_CENTER and
    // DEFPUSHBUTTON's 0x1 is BS_DEFPUSHBUTTON; WS_CHILD and WS_VISIBLE are added in Control.
    uint32_t style;
    // False only for EDITTEXT, whose statement starts with the id instead of a text.
    bool hasText;
} kControlStatements[] = {
    {"LTEXT", "Static", 0x0 | kWsGroup, true},
    {"CTEXT", "Static", 0x1 | kWsGroup, true},
    {"RTEXT", "Static", 0x2 | kWsGroup, true},
    {"PUSHBUTTON", "Button", 0x0 | kWsTabStop, true},
    {"DEFPUSHBUTTON", "Button", 0x1 | kWsTabStop, true},
    {"AUTOCHECKBOX", "Button", 0x3 | kWsTabStop, true},
    {"GROUPBOX", "Button", 0x7, true},
    {"EDITTEXT", "Edit", 0x0 | kWsBorder | kWsTabStop, false},
};

// The class name is narrowed to bytes and written between quotes as it stands into the
// generated tables; anything else would be lost or would end the literal there.
bool IsPlainClassName(const std::u16string& name) {
    // Lets through only 0x20 to 0x7E other than '"' and '\\', so narrowing each unit to one char
    // in Control loses nothing.
    for (const char16_t c : name)
        if (c < 0x20 || c >= 0x7F || c == u'"' || c == u'\\') return false;
    return true;
}

class DialogReader {
public:
    DialogReader(Lexer& lexer, std::string& error) : m_lexer(lexer), m_error(error) {}

    // Numbers fetches the first coordinate itself with Next, so the current token on entry is not
    // used.
    bool Read(RcDialog& dialog) {
        if (!Numbers(dialog.x, dialog.y, dialog.cx, dialog.cy)) return false;
        bool haveStyle = false;
        for (;;) {
            if (!Next()) return false;
            // A later STYLE replaces whatever style was built before it, starting again from 0.
            if (IsWord(m_token, "STYLE")) {
                dialog.style = 0;
                if (!Next() || !StyleExpression(dialog.style)) return false;
                haveStyle = true;
            } else if (IsWord(m_token, "EXSTYLE")) {
                // EXSTYLE bits are ORed into whatever exStyle already holds.
                if (!Next() || !StyleExpression(dialog.exStyle)) return false;
            } else if (IsWord(m_token, "CAPTION")) {
                if (!Next() || !Text(dialog.caption)) return false;
                dialog.style |= kWsCaption;  // as windres does
            } else if (IsWord(m_token, "FONT")) {
                int16_t size = 0;
                // The size is read as a non-negative int16_t and stored unsigned: FONT 8, "MS
                // Shell Dlg" gives pointSize 8.
                if (!Next() || !Number(size) || !Comma() || !Next() || !Text(dialog.font)) return false;
                dialog.pointSize = static_cast<uint16_t>(size);
            } else if (IsWord(m_token, "BEGIN") || m_token.kind == TokenKind::Open) {
                break;
            } else {
                return Fail("expected STYLE, EXSTYLE, CAPTION, FONT or BEGIN");
            }
        }
        // Checked only after the header, so its statements may come in any order as long as STYLE
        // is among them.
        if (!haveStyle) return Fail("a dialog needs a STYLE");
        if (!dialog.font.empty()) dialog.style |= kDsSetFont;
        for (;;) {
            if (!Next()) return false;
            if (IsWord(m_token, "END") || m_token.kind == TokenKind::Close)
                return !dialog.controls.empty() || Fail("a dialog needs controls");
            RcControl control;
            if (!Control(control)) return false;
            dialog.controls.push_back(std::move(control));
        }
    }

private:
    // The next token, the one Peek looked at first if there is one.
    bool Next() {
        if (!m_hasPeeked) return m_lexer.Next(m_token, m_error);
        m_hasPeeked = false;
        m_token = m_peeked;
        return true;
    }
    // Reads into m_peeked only once; repeated calls see the same lookahead until Next or TakeComma
    // consumes it.
    bool Peek() {
        if (m_hasPeeked) return true;
        m_hasPeeked = true;
        return m_lexer.Next(m_peeked, m_error);
    }
    // Consumes the next token if it is a comma.
    bool TakeComma(bool& taken) {
        if (!Peek()) return false;
        taken = m_peeked.kind == TokenKind::Comma;
        // A token other than a comma stays peeked, so the following Next returns it.
        if (taken) m_hasPeeked = false;
        return true;
    }
    // The lexer formats the message with its file and current line; this always returns false.
    bool Fail(const std::string& what) { return m_lexer.Fail(m_error, what); }

    bool Number(int16_t& value) {
        // The lexer yields no negative numbers and caps them at 0xFFFF; values above 0x7FFF, e.g.
        // 40000, are refused here because int16_t cannot hold them.
        if (m_token.kind != TokenKind::Number || m_token.number > 0x7FFF) return Fail("expected a number");
        value = static_cast<int16_t>(m_token.number);
        return true;
    }
    bool Comma() {
        if (!Next()) return false;
        return m_token.kind == TokenKind::Comma || Fail("expected a comma");
    }
    // Four numbers separated by commas, starting with the next token.
    bool Numbers(int16_t& a, int16_t& b, int16_t& c, int16_t& d) {
        int16_t* values[] = {&a, &b, &c, &d};
        for (int i = 0; i < 4; ++i) {
            if (i > 0 && !Comma()) return false;
            if (!Next() || !Number(*values[i])) return false;
        }
        return true;
    }
    bool Text(std::u16string& text) {
        if (m_token.kind != TokenKind::String) return Fail("expected a string");
        // String tokens hold UTF-8 bytes and are converted to UTF-16 here.
        return Utf8ToUtf16(m_token.text, text) || Fail("string is not valid UTF-8");
    }
    // name | name | NOT name ...; starts at the current token, ends before the next one.
    bool StyleExpression(uint32_t& style) {
        for (;;) {
            bool negate = false;
            if (IsWord(m_token, "NOT")) {
                negate = true;
                if (!Next()) return false;
            }
            uint32_t value = 0;
            // A number literal is taken as raw style bits without any lookup.
            if (m_token.kind == TokenKind::Number) value = m_token.number;
            else if (m_token.kind != TokenKind::Word || !StyleValue(m_token.text, value))
                return Fail("unknown style " + m_token.text);
            // Applied left to right onto the incoming value, so NOT clears bits already present:
            // from WS_CHILD|WS_VISIBLE, "NOT WS_VISIBLE | 0x1" leaves WS_CHILD|0x1.
            style = negate ? style & ~value : style | value;
            if (!Peek()) return false;
            // The expression ends at the first token that is not "|", which stays peeked for the
            // caller.
            if (m_peeked.kind != TokenKind::Bar) return true;
            m_hasPeeked = false;
            if (!Next()) return false;
        }
    }
    // ", style [, exstyle]" or nothing before the next statement.
    bool OptionalStyles(uint32_t& style, uint32_t& exStyle) {
        bool comma = false;
        if (!TakeComma(comma)) return false;
        if (!comma) return true;
        // The style expression ORs onto the statement's default style rather than replacing it.
        if (!Next() || !StyleExpression(style)) return false;
        return OptionalExStyle(exStyle);
    }
    bool OptionalExStyle(uint32_t& exStyle) {
        bool comma = false;
        if (!TakeComma(comma)) return false;
        return !comma || (Next() && StyleExpression(exStyle));
    }

    bool Control(RcControl& control) {
        if (m_token.kind != TokenKind::Word) return Fail("expected a control or END");
        int16_t id = 0;
        // CONTROL "text", id, "class", style, x, y, cx, cy [, exstyle]: here the style is required
        // and only the exstyle is optional.
        if (m_token.text == "CONTROL") {
            std::u16string className;
            if (!Next() || !Text(control.text) || !Comma() || !Next() || !Number(id) || !Comma() || !Next() ||
                !Text(className) || !Comma() || !Next())
                return false;
            if (!IsPlainClassName(className))
                return Fail("a control class must be printable ASCII without quotes or backslashes");
            control.className.assign(className.begin(), className.end());
            // The style expression adds to WS_CHILD|WS_VISIBLE or removes them with NOT.
            control.style = kWsChild | kWsVisible;
            if (!StyleExpression(control.style) || !Comma()) return false;
            if (!Numbers(control.x, control.y, control.cx, control.cy)) return false;
            // The id is read as a non-negative int16_t and stored unsigned, so control ids range
            // from 0 to 32767.
            control.id = static_cast<uint16_t>(id);
            return OptionalExStyle(control.exStyle);
        }
        // Statement names are compared exactly, so a lowercase "ltext" falls through to
        // "unsupported control".
        for (const auto& statement : kControlStatements) {
            if (m_token.text != statement.statement) continue;
            control.className = statement.className;
            control.style = statement.style | kWsChild | kWsVisible;
            // Statements with text read "text", id, x, y, cx, cy; EDITTEXT begins at the id.
            if (statement.hasText && (!Next() || !Text(control.text) || !Comma())) return false;
            if (!Next() || !Number(id) || !Comma()) return false;
            control.id = static_cast<uint16_t>(id);
            if (!Numbers(control.x, control.y, control.cx, control.cy)) return false;
            return OptionalStyles(control.style, control.exStyle);
        }
        return Fail("unsupported control " + m_token.text);
    }

    Lexer& m_lexer;
    std::string& m_error;
    // The current token, which most helpers inspect rather than fetch.
    Token m_token;
    // Meaningful only while m_hasPeeked is true.
    Token m_peeked;
    bool m_hasPeeked = false;
};

}  // namespace

// Linear search over kStyles; the first matching name wins, and value is untouched when none
// matches.
bool StyleValue(const std::string& name, uint32_t& value) {
    for (const auto& style : kStyles) {
        if (name == style.name) {
            value = style.value;
            return true;
        }
    }
    return false;
}

// A fresh reader per dialog; on success Read has taken END through Next, so no peeked token is
// left behind in the discarded reader.
bool ReadDialog(Lexer& lexer, RcDialog& dialog, std::string& error) {
    return DialogReader(lexer, error).Read(dialog);
}

}  // namespace rcgen
