/*
 * Parses INF text into sections of lines that each hold a key and fields, and answers lookups on
 * the result. ParseInf splits the text into lines and hands each line inside a section to
 * ParseLine. Fields are stored unsubstituted; Value, LineText and IsWindows4Style replace %name%
 * from [Strings] only when they read a field.
 */
#include "sim/pc/inf_text.h"

#include <strings.h>

namespace sim {

namespace {

bool SameText(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Only spaces and tabs are trimmed, and an all-blank text gives an empty string.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Splits a line into its key and fields, honouring quotes and ending at a comment.
InfLine ParseLine(const std::string& text) {
    InfLine line;
    bool hasKey = false;
    std::string field;
    bool quoted = false;
    bool sawQuote = false;
    auto take = [&]() {
        // A field that had a quote is kept exactly as collected, so blanks inside the quotes
        // survive; other fields are trimmed.
        std::string taken = sawQuote ? field : Trim(field);
        field.clear();
        sawQuote = false;
        return taken;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote becomes one literal quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            if (!sawQuote) field.clear();  // blanks before an opening quote are not the field's
            quoted = true;
            sawQuote = true;
        } else if (c == ';') {
            break;
        } else if (c == '=' && !hasKey && line.fields.empty()) {
            line.key = take();
            hasKey = true;
        } else if (c == ',') {
            line.fields.push_back(take());
        } else if (!sawQuote) {
            // Text after a closing quote is dropped up to the next comma, so "x"y gives x.
            field += c;
        }
    }
    // The last field is added unless the line held nothing at all. So "Key=" gives one empty
    // field, and "a," gives "a" plus an empty field. Traced: Name = "x;y" , z ; note gives key
    // Name with fields x;y and z.
    const bool lastEmpty = Trim(field).empty() && !sawQuote;
    if (!(lastEmpty && line.fields.empty() && !hasKey)) line.fields.push_back(take());
    return line;
}

}  // namespace

const InfSection* InfText::Section(const std::string& name) const {
    for (const InfSection& section : sections) {
        if (SameText(section.name, name)) return &section;
    }
    return nullptr;
}

std::string InfText::Value(const std::string& sectionName, const std::string& key) const {
    const InfSection* section = Section(sectionName);
    if (section == nullptr) return std::string();
    for (const InfLine& line : section->lines) {
        if (SameText(line.key, key) && !line.fields.empty()) return Substitute(line.fields[0]);
    }
    return std::string();
}

std::string InfText::Substitute(const std::string& field) const {
    const InfSection* strings = Section("Strings");
    std::string result;
    size_t i = 0;
    while (i < field.size()) {
        // A '%' with no later '%' is copied as it stands, so "50%" is unchanged.
        const size_t close = field[i] == '%' ? field.find('%', i + 1) : std::string::npos;
        if (close == std::string::npos) {
            result += field[i++];
            continue;
        }
        const std::string name = field.substr(i + 1, close - i - 1);
        std::string value = "%" + name + "%";
        if (name.empty()) {
            value = "%";
        } else if (strings != nullptr) {
            for (const InfLine& line : strings->lines) {
                // There is no break, so the last matching line in [Strings] wins, and its value is
                // not itself substituted. With Disk = Setup disk, "%Disk% 1" gives "Setup disk 1".
                if (SameText(line.key, name) && !line.fields.empty()) value = line.fields[0];
            }
        }
        result += value;
        i = close + 1;
    }
    return result;
}

std::string InfText::LineText(const InfLine& line) const {
    std::string text;
    for (size_t i = 0; i < line.fields.size(); ++i) {
        if (i > 0) text += ',';
        text += Substitute(line.fields[i]);
    }
    return text;
}

bool InfText::IsWindows4Style() const {
    // The signature is compared after substitution and without regard to case.
    const std::string signature = Value("Version", "Signature");
    return SameText(signature, "$Windows NT$") || SameText(signature, "$Chicago$") ||
           SameText(signature, "$Windows 95$");
}

InfText ParseInf(const std::string& text) {
    InfText inf;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        start = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string trimmed = Trim(raw);
        // Whole comment lines are dropped here; ParseLine handles a comment that follows text.
        if (trimmed.empty() || trimmed[0] == ';') continue;
        if (trimmed[0] == '[') {
            const size_t close = trimmed.find(']');
            // Without a ']' the name runs to the end of the line. A repeated header starts a
            // second section, which Section never returns because it stops at the first.
            inf.sections.push_back(InfSection{Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
            continue;
        }
        if (inf.sections.empty()) continue;  // lines before the first section belong to none
        InfLine line = ParseLine(trimmed);
        if (!line.key.empty() || !line.fields.empty()) inf.sections.back().lines.push_back(line);
    }
    return inf;
}

}  // namespace sim
