#pragma once
// UTF-8 of wide text (UTF-16 on Windows, UTF-32 elsewhere), where wide text becomes bytes: the
// log file, host file names, the terminal.
#include <string>

namespace platform {

// A surrogate without its partner, or a value beyond Unicode, becomes U+FFFD.
std::string ToUtf8(const std::wstring& text);

}  // namespace platform
