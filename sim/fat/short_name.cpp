/*
 * Converts between an 8.3 name and the eleven bytes a FAT directory entry stores. ToShortName
 * splits the name at its first dot, and Put upper-cases, checks and blank-pads each part into its
 * field. FromShortName undoes this by trimming the blanks and rejoining the parts with a dot.
 */
#include "sim/fat/short_name.h"

#include <cstring>

namespace sim {

namespace {

bool Allowed(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // std::strchr also matches the terminating null of its string, so '\0' has to be excluded
    // explicitly.
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

bool Put(const std::string& part, size_t width, uint8_t* out) {
    // Put writes all width bytes, with blanks past the part's end. For example, "ab" at width 3
    // becomes "AB ". A blank inside the part fails Allowed.
    if (part.size() > width) return false;
    for (size_t i = 0; i < width; ++i) {
        if (i >= part.size()) {
            out[i] = ' ';
            continue;
        }
        char c = part[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!Allowed(c)) return false;
        out[i] = static_cast<uint8_t>(c);
    }
    return true;
}

}  // namespace

bool ToShortName(const std::string& name, uint8_t out[kShortNameLength]) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // "a.b.c" leaves the extension "b.c", which still holds a dot, so it is rejected. ".dat" is
    // rejected because its base is empty.
    if (base.empty() || extension.find('.') != std::string::npos) return false;
    if (dot != std::string::npos && extension.empty()) return false;
    // If the base fails, the extension is never written. On false, out may be partly filled.
    return Put(base, 8, out) && Put(extension, 3, out + 8);
}

std::string FromShortName(const uint8_t stored[kShortNameLength]) {
    std::string base(reinterpret_cast<const char*>(stored), 8);
    std::string extension(reinterpret_cast<const char*>(stored + 8), 3);
    if (!base.empty() && static_cast<uint8_t>(base[0]) == 0x05) base[0] = static_cast<char>(0xE5);
    // When every byte is a blank, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole part is erased.
    base.erase(base.find_last_not_of(' ') + 1);
    extension.erase(extension.find_last_not_of(' ') + 1);
    return extension.empty() ? base : base + "." + extension;
}

}  // namespace sim
