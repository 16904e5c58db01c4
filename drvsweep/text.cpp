/*
 * String helpers for the clean-up exports. They compare with ASCII-only case folding, pad and trim
 * fixed-width fields, and format into bounded buffers. They also check that a name stays exactly
 * one registry or folder level deep.
 */
#include "drvsweep/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace drvsweep {

namespace {

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsNoCase(const char* a, const char* b) {
    // The loop stops at a's end or at the first difference. The last comparison also catches a
    // longer b, since a's terminator matches only b's terminator.
    for (; *a != '\0' && FoldCase(*a) == FoldCase(*b); ++a, ++b) {
    }
    return FoldCase(*a) == FoldCase(*b);
}

bool BeginsWithNoCase(const char* text, const char* prefix) {
    // A text shorter than prefix fails at its terminator, which matches no character of prefix.
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (FoldCase(*text) != FoldCase(*prefix)) return false;
    }
    return true;
}

void PadProductId(char (&out)[12], const char* text) {
    size_t i = 0;
    for (; i < 11 && text[i] != '\0'; ++i) out[i] = text[i];
    for (; i < 11; ++i) out[i] = '_';
    out[11] = '\0';
}

void TrimTrailingSpaces(char* text) {
    size_t length = std::strlen(text);
    while (length > 1 && text[length - 1] == ' ') --length;
    if (length > 0) text[length] = '\0';
}

bool FormatInto(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    // vsnprintf returns the length it would have written. A length of size or more means the
    // output was cut; for example, size 8 with 8 characters leaves no room for the terminator.
    if (length >= 0 && static_cast<size_t>(length) < size) return true;
    if (size > 0) buffer[0] = '\0';
    return false;
}

bool IsKeyName(const char* name) { return name[0] != '\0' && std::strchr(name, '\\') == nullptr; }

// strspn skips the leading backslashes, and the path qualifies when anything follows them: "\\"
// fails and "\\a" passes.
bool IsSubKeyPath(const char* path) { return path[std::strspn(path, "\\")] != '\0'; }

bool IsFolderName(const char* name) {
    return IsKeyName(name) && std::strpbrk(name, "/:") == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

}  // namespace drvsweep
