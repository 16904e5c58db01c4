/*
 * Sends diagnostic text to the host's debug output. Plain text goes out directly, and formatted
 * text goes out through a string sized by a first measuring pass.
 */
#include "drvsweep/trace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/sweep.h"

namespace drvsweep {

void Trace(const char* text) { platform::Sweep().Host().OutputDebugString(text); }

void TraceFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // This first pass only measures and writes nothing. It uses up args, so the copy made above
    // feeds the second pass.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length >= 0) {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, again);
        text.pop_back();
        Trace(text.c_str());
    }
    va_end(again);
}

void TraceSystemMessage(std::uint32_t error) {
    char text[260];
    if (platform::Sweep().Host().FormatSystemMessage(error, text, sizeof text) != 0) {
        Trace(text);
    }
}

}  // namespace drvsweep
