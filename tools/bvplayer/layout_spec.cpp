/*
 * Parses the --layout text of a new player image. ParseLayout splits the text at commas and treats
 * everything before an item's first colon as the tag and the rest as the size. ParseByteSize and
 * ParseTag check the numbers. Parsing stops at the first bad item, and *items is set only when
 * every item passed.
 */
#include "tools/bvplayer/layout_spec.h"

#include <cstring>

namespace bvplayer {

namespace {

constexpr uint8_t kDataTag = 0x0A;
constexpr size_t kMaxDrives = 10;  // what the player's table holds

bool ParseTag(const std::string& text, uint8_t* tag) {
    // A 0x prefix counts only with digits after it, so a bare 0x is read as decimal and refused
    // for its x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // Three digits are allowed, and the value is still checked against 255 below, so 0x100 or 256
    // fail there.
    if (digits.empty() || digits.size() > 3) return false;
    unsigned value = 0;
    for (char c : digits) {
        const char* const set = hex ? "0123456789abcdef" : "0123456789";
        // Upper-case hex letters are folded to lower case before the lookup; strchr also finds the
        // terminating NUL, hence the separate test for '\0'.
        const char* at = std::strchr(set, c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
        if (c == '\0' || at == nullptr) return false;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(at - set);
    }
    if (value > 0xFF) return false;
    *tag = static_cast<uint8_t>(value);
    return true;
}

bool Bad(const std::string& item, const std::string& why, std::string* error) {
    *error = "bad layout item '" + item + "': " + why;
    return false;
}

}  // namespace

bool ParseByteSize(const std::string& text, uint64_t* size) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    size_t at = 0;
    uint64_t n = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        const uint64_t digit = static_cast<uint64_t>(text[at++] - '0');
        // Refuses a digit that would overflow 64 bits before the multiply is done.
        if (n > (UINT64_MAX - digit) / 10) return false;
        n = n * 10 + digit;
    }
    int shift = 0;
    if (at < text.size()) {
        const char* const units = "KMGT";
        // Clearing bit 0x20 upper-cases a letter, so k and K both match; K gives shift 10 and T
        // gives 40, so 64K is 64 << 10 = 65536.
        const char* unit = std::strchr(units, text[at] & ~0x20);
        // The suffix must be the last character, so 64KB or 1.5M fail.
        if (unit == nullptr || *unit == '\0' || at + 1 != text.size()) return false;
        shift = 10 * static_cast<int>(unit - units + 1);
    }
    // The shift must not overflow: 16777216T is 2^64 bytes and is refused.
    if (n > (UINT64_MAX >> shift)) return false;
    *size = n << shift;
    return true;
}

bool ParseLayout(const std::string& spec, std::vector<LayoutItem>* items, std::string* error) {
    std::vector<LayoutItem> parsed;
    bool haveData = false;
    size_t start = 0;
    while (true) {
        const size_t comma = spec.find(',', start);
        LayoutItem item;
        item.text = spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t colon = item.text.find(':');
        if (colon == std::string::npos) return Bad(item.text, "expected TAG:SIZE", error);
        const std::string tag = item.text.substr(0, colon);
        const std::string size = item.text.substr(colon + 1);
        if (tag == "data") {
            if (haveData) return Bad(item.text, "a second data drive", error);
            haveData = true;
            item.type = 0;
            item.tag = kDataTag;
            // The player gives a data drive of size 0 the rest of the medium: say so with "rest".
            if (size != "rest" && (!ParseByteSize(size, &item.size) || item.size == 0))
                return Bad(item.text, "the data drive's SIZE is rest or a byte count above 0", error);
        } else {
            item.type = 1;
            if (!ParseTag(tag, &item.tag))
                return Bad(item.text, "TAG is data or a number from 0 to 255 (decimal or 0x hexadecimal)", error);
            if (size == "rest") return Bad(item.text, "only the data drive takes the rest", error);
            if (!ParseByteSize(size, &item.size))
                return Bad(item.text, "SIZE is a byte count with an optional suffix K, M, G or T", error);
        }
        // The count is checked before the item is added, so the error names the eleventh item.
        if (parsed.size() == kMaxDrives) return Bad(item.text, "the table holds at most 10 drives", error);
        parsed.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    *items = parsed;
    return true;
}

}  // namespace bvplayer
