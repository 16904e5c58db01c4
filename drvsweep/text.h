#pragma once
// Text helpers of the library: names compared without case, the fixed-size fields of the
// player identities, and joins into fixed-size buffers that refuse what does not fit.
#include <cstddef>

namespace drvsweep {

// Case is ignored for the ASCII letters only. Every comparison the library makes has an ASCII
// side (a constant of its own, or a device's hardware id), and a multi-byte character (lead
// byte 0x81 or above) equals no ASCII text, so this gives what a multi-byte-aware comparison
// gives.
bool EqualsNoCase(const char* a, const char* b);
// Whether text begins with prefix, over the length of prefix.
bool BeginsWithNoCase(const char* text, const char* prefix);

// Exactly 11 characters into out: text's while it lasts, then '_'; then a terminator.
void PadProductId(char (&out)[12], const char* text);
// Cuts text after its last non-blank character; the first character is never examined.
void TrimTrailingSpaces(char* text);

// printf into a buffer of `size` bytes; false, with the buffer emptied, when the result and its
// terminator do not fit, so that a cut path or key name is never used.
bool FormatInto(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A name that can stand as one registry key below another: not empty, no '\'. An empty name
// would make a deletion take the parent key itself.
bool IsKeyName(const char* name);
// A path that names a key below another: it holds something besides backslashes. An empty
// path, or separators alone, would make a deletion take the key itself.
bool IsSubKeyPath(const char* path);
// A name that can stand as one folder below another: a key name without '/' or ':' that is
// not "." or "..", so that a join never leaves the folder it is meant for.
bool IsFolderName(const char* name);

}  // namespace drvsweep
