/*
 * Turns PLAN text into a list of FaultRule values and back, and counts the events each rule
 * matches. Parse splits the text into rules on ';' outside quotes. ParseRule splits each rule into
 * blank-separated words, takes the first word as the kind and passes the rest to ApplyWord, which
 * checks that each key belongs to that kind and stores its value. ParseRule then checks that a
 * kind needing an outcome word got one. ToText writes the canonical form that Parse reads back
 * into the same rules, apart from the match counters.
 */
#include "sim/player/fault_plan.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace sim {

// Counts the event first, then acts on matches nth through nth+times-1. With nth=3 and times=2,
// matched 1 and 2 give false, 3 and 4 give true (0<2, 1<2), and 5 gives false (2<2 fails); with
// times=0 every match from the 3rd on gives true.
bool FaultRule::CountAndCheck() {
    ++matched;
    if (matched < match.nth) return false;
    return match.times == 0 || matched - match.nth < match.times;
}

namespace {

// Splits on `separator` outside double quotes; quotes stay in the pieces.
std::vector<std::string> SplitOutsideQuotes(const std::string& text, bool (*isSeparator)(char)) {
    // A quote toggles the quoted state before the separator test, so a separator inside quotes
    // stays in the current piece. Adjacent separators yield empty pieces, and an empty text yields
    // one empty piece; callers drop these.
    std::vector<std::string> pieces;
    std::string current;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (!quoted && isSeparator(c)) {
            pieces.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    pieces.push_back(current);
    return pieces;
}

bool IsRuleSeparator(char c) { return c == ';'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Digits only, all of them: strtoull alone would skip leading blanks, take a sign, stop at a
// NUL byte inside the text and cap a number too large for it.
bool ParseNumber(const std::string& text, uint64_t max, uint64_t* value) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    // Only a leading 0x or 0X with at least one character after it picks base 16. A bare "0x" is
    // parsed in base 10, stops at the x and is refused by the end check.
    const int base = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 16 : 10;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, base);
    // The end check refuses a trailing non-digit or an embedded NUL, ERANGE refuses values past
    // unsigned long long, and max applies the field's own limit, e.g. bit=8 is refused with max 7.
    if (end != text.c_str() + text.size() || errno == ERANGE || v > max) return false;
    *value = v;
    return true;
}

// Strips only one pair of surrounding quotes; a lone quote character or a text quoted on one side
// only is returned as it is.
std::string Unquote(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// Zero-pads to at least `digits` hex digits and never cuts a wider value, e.g. Hex(0x501, 4) gives
// "0x0501". 24 bytes hold "0x", sixteen digits and the NUL.
std::string Hex(uint64_t value, int digits) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return buffer;
}

struct KindName {
    FaultRule::Kind kind;
    const char* name;
};
// Entries are in enum order because ToText and the error messages index this array by
// static_cast<int>(kind).
const KindName kKindNames[] = {
    {FaultRule::Kind::Fail, "fail"},
    {FaultRule::Kind::Flip, "flip"},
    {FaultRule::Kind::Delay, "delay"},
    {FaultRule::Kind::Recovery, "recovery"},
    {FaultRule::Kind::Unplug, "unplug"},
    {FaultRule::Kind::TableUnreadable, "table-unreadable"},
    {FaultRule::Kind::MediaFlagClear, "media-flag-clear"},
    {FaultRule::Kind::Identity, "identity"},
};

// Unplug is left out because it follows commands only when it has a match or count word, which
// ApplyWord records in afterCommand.
bool TakesCommandMatch(FaultRule::Kind kind) {
    return kind == FaultRule::Kind::Fail || kind == FaultRule::Kind::Flip ||
           kind == FaultRule::Kind::Delay;
}

// Applies one word of a rule; false with *error set when it does not belong there.
bool ApplyWord(const std::string& word, FaultRule* rule, std::string* error) {
    // A word without '=' is a flag: the key is the whole word and hasValue is false, which the
    // number and text helpers both refuse.
    const size_t eq = word.find('=');
    const std::string key = eq == std::string::npos ? word : word.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
    const bool hasValue = eq != std::string::npos;
    const FaultRule::Kind kind = rule->kind;
    uint64_t n = 0;
    // Parses value into n, or records an error naming the whole word; "key=" with an empty value
    // fails too.
    auto number = [&](uint64_t max) {
        if (!hasValue || !ParseNumber(value, max, &n)) {
            *error = "bad number in '" + word + "'";
            return false;
        }
        return true;
    };
    // Stores the unquoted text blank-padded to exactly `width` characters and sets its presence
    // flag. For example, vendor="AB CD" becomes "AB CD" plus three blanks for width 8. Longer
    // texts are refused.
    auto text = [&](std::string* target, size_t width, bool* flag) {
        const std::string t = Unquote(value);
        if (!hasValue || t.size() > width) {
            *error = "'" + word + "' needs a text of at most " + std::to_string(width) + " characters";
            return false;
        }
        *target = t + std::string(width - t.size(), ' ');
        *flag = true;
        return true;
    };

    const bool matchKey = key == "op" || key == "fn" || key == "drive";
    const bool countKey = key == "nth" || key == "times";
    // Any match or count word turns an unplug rule into one that follows commands; ParseRule later
    // refuses it if after= was also given.
    if (kind == FaultRule::Kind::Unplug && (matchKey || countKey)) rule->afterCommand = true;
    const bool followsCommands = TakesCommandMatch(kind) || kind == FaultRule::Kind::Unplug;
    // Match and count words are tried before the kind-specific keys, and only for kinds that
    // follow commands (count words also for recovery); for other kinds they fall through to the
    // final error.
    if (matchKey && followsCommands) {
        if (!number(0xFF)) return false;
        (key == "op" ? rule->match.op : key == "fn" ? rule->match.fn : rule->match.drive) =
            static_cast<int>(n);
        return true;
    }
    if (countKey && (followsCommands || kind == FaultRule::Kind::Recovery)) {
        if (!number(0xFFFFFFFF)) return false;
        if (key == "nth" && n == 0) {
            *error = "nth counts from 1";
            return false;
        }
        (key == "nth" ? rule->match.nth : rule->match.times) = static_cast<uint32_t>(n);
        return true;
    }
    if (kind == FaultRule::Kind::Fail && key == "code") {
        if (!number(0xFFFF)) return false;
        rule->code = static_cast<uint16_t>(n);
        // code clears transport and the transport flag sets it, so the later of the two words
        // wins.
        rule->transport = false;
        return true;
    }
    if (kind == FaultRule::Kind::Fail && key == "transport" && !hasValue) {
        rule->transport = true;
        return true;
    }
    if (kind == FaultRule::Kind::Flip && key == "byte") {
        if (!number(0xFFFFFFFF)) return false;
        rule->byteOffset = static_cast<uint32_t>(n);
        return true;
    }
    if (kind == FaultRule::Kind::Flip && key == "bit") {
        if (!number(7)) return false;
        rule->bit = static_cast<uint8_t>(n);
        return true;
    }
    if (kind == FaultRule::Kind::Delay && key == "ms") {
        if (!number(0xFFFFFFFF)) return false;
        rule->ms = static_cast<uint32_t>(n);
        return true;
    }
    if (kind == FaultRule::Kind::Recovery && (key == "short" || key == "late")) {
        if (!number(0xFFFFFFFF)) return false;
        // short, late and never each overwrite recovery, so the last of them wins; late shares the
        // ms field with delay.
        rule->recovery = key == "short" ? FaultRule::RecoveryFault::Short : FaultRule::RecoveryFault::Late;
        (key == "short" ? rule->shortBytes : rule->ms) = static_cast<uint32_t>(n);
        return true;
    }
    if (kind == FaultRule::Kind::Recovery && key == "never" && !hasValue) {
        rule->recovery = FaultRule::RecoveryFault::Never;
        return true;
    }
    if (kind == FaultRule::Kind::Unplug && key == "after") {
        if (!number(UINT64_MAX)) return false;
        rule->afterBytes = n;
        return true;
    }
    if (kind == FaultRule::Kind::Identity) {
        if (key == "vendor") return text(&rule->vendor, 8, &rule->hasVendor);
        if (key == "product") return text(&rule->product, 16, &rule->hasProduct);
        if (key == "revision") return text(&rule->revision, 4, &rule->hasRevision);
        if (key == "chip") {
            if (!number(0xFFFF)) return false;
            rule->chip = static_cast<uint16_t>(n);
            rule->hasChip = true;
            return true;
        }
    }
    *error = "'" + word + "' does not belong to a " + std::string(kKindNames[static_cast<int>(kind)].name) + " rule";
    return false;
}

bool ParseRule(const std::string& text, FaultRule* rule, std::string* error) {
    std::vector<std::string> words;
    // Blanks inside quotes do not split, so product="A B" stays one word; empty pieces from
    // repeated blanks are dropped.
    for (const auto& w : SplitOutsideQuotes(text, IsBlank))
        if (!w.empty()) words.push_back(w);
    if (words.empty()) {
        *error = "empty rule";
        return false;
    }
    bool known = false;
    // Names match exactly and case-sensitively, so "Fail" is an unknown kind.
    for (const auto& k : kKindNames) {
        if (words[0] == k.name) {
            rule->kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        *error = "unknown fault kind '" + words[0] + "'";
        return false;
    }
    bool hasOutcome = false;  // the word that says what the rule does, where one is needed
    for (size_t i = 1; i < words.size(); ++i) {
        if (!ApplyWord(words[i], rule, error)) return false;
        // find gives npos for a flag, so substr keeps the whole word as its key; ApplyWord has
        // already accepted the word, so only keys valid for this kind get here.
        const std::string key = words[i].substr(0, words[i].find('='));
        if (key == "code" || key == "transport" || key == "ms" || key == "short" ||
            key == "late" || key == "never" || key == "after")
            hasOutcome = true;
    }
    const FaultRule::Kind kind = rule->kind;
    // An unplug that follows commands needs no outcome word; combining it with after= would give
    // two triggers, so that is refused.
    if (kind == FaultRule::Kind::Unplug && rule->afterCommand) {
        if (!hasOutcome) return true;
        *error = "unplug takes after=N or a command to follow, not both";
        return false;
    }
    // Flip, table-unreadable, media-flag-clear and identity are complete with the kind word alone.
    if (!hasOutcome && (kind == FaultRule::Kind::Fail || kind == FaultRule::Kind::Delay ||
                        kind == FaultRule::Kind::Recovery || kind == FaultRule::Kind::Unplug)) {
        // Indexed by kind; the empty entry sits at Flip's position, which the test above never
        // reaches.
        static const char* const needs[] = {"code=N or transport", "", "ms=N",
                                            "short=N, late=MS or never", "after=N or a command to follow"};
        *error = words[0] + " needs " + needs[static_cast<int>(kind)];
        return false;
    }
    return true;
}

}  // namespace

bool FaultPlan::Parse(const std::string& planText, FaultPlan* plan, std::string* error) {
    // Rules collect in a local plan that is assigned to *plan only after every rule has parsed, so
    // a failure leaves *plan unchanged; each new rule starts with matched at 0.
    FaultPlan parsed;
    for (const auto& piece : SplitOutsideQuotes(planText, IsRuleSeparator)) {
        bool blank = true;
        for (char c : piece) blank = blank && IsBlank(c);
        if (blank) continue;  // tolerate "a; ;b" and a trailing ';'
        FaultRule rule;
        if (!ParseRule(piece, &rule, error)) return false;
        parsed.rules.push_back(rule);
    }
    *plan = parsed;
    return true;
}

std::string FaultPlan::ToText() const {
    using Kind = FaultRule::Kind;
    using RecoveryFault = FaultRule::RecoveryFault;
    std::string out;
    // matched is not written here; the image file stores each rule's counter after the plan text.
    for (const auto& rule : rules) {
        if (!out.empty()) out += "; ";
        out += kKindNames[static_cast<int>(rule.kind)].name;
        // nth and times are always written for rules that follow commands. That way an unplug rule
        // reparses with afterCommand set even when op, fn and drive all match anything.
        const bool followsCommands = TakesCommandMatch(rule.kind) || (rule.kind == Kind::Unplug && rule.afterCommand);
        if (followsCommands) {
            // Match fields left at -1 match anything and are omitted.
            if (rule.match.op >= 0) out += " op=" + Hex(rule.match.op, 2);
            if (rule.match.fn >= 0) out += " fn=" + Hex(rule.match.fn, 2);
            if (rule.match.drive >= 0) out += " drive=" + std::to_string(rule.match.drive);
        }
        if (followsCommands || rule.kind == Kind::Recovery) {
            out += " nth=" + std::to_string(rule.match.nth);
            out += " times=" + std::to_string(rule.match.times);
        }
        switch (rule.kind) {
        case Kind::Fail:
            // Only one of the two is written because ApplyWord keeps only the later of code and
            // transport.
            out += rule.transport ? std::string(" transport") : " code=" + Hex(rule.code, 4);
            break;
        case Kind::Flip:
            out += " byte=" + std::to_string(rule.byteOffset) + " bit=" + std::to_string(rule.bit);
            break;
        case Kind::Delay:
            out += " ms=" + std::to_string(rule.ms);
            break;
        case Kind::Recovery:
            if (rule.recovery == RecoveryFault::Short) out += " short=" + std::to_string(rule.shortBytes);
            if (rule.recovery == RecoveryFault::Late) out += " late=" + std::to_string(rule.ms);
            if (rule.recovery == RecoveryFault::Never) out += " never";
            break;
        case Kind::Unplug:
            if (!rule.afterCommand) out += " after=" + std::to_string(rule.afterBytes);
            break;
        case Kind::Identity:
            // Stored texts are already blank-padded, so the quotes keep their trailing blanks in
            // one word and they reparse to the same value.
            if (rule.hasVendor) out += " vendor=\"" + rule.vendor + "\"";
            if (rule.hasProduct) out += " product=\"" + rule.product + "\"";
            if (rule.hasRevision) out += " revision=\"" + rule.revision + "\"";
            if (rule.hasChip) out += " chip=" + Hex(rule.chip, 4);
            break;
        case Kind::TableUnreadable:
        case Kind::MediaFlagClear:
            break;
        }
    }
    return out;
}

}  // namespace sim
