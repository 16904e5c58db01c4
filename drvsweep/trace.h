#pragma once
// The library's only report: the system's debug output, one call per text.
#include <cstdint>

namespace drvsweep {

void Trace(const char* text);
void TraceFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The system's message text for `error`, if it has one.
void TraceSystemMessage(std::uint32_t error);

}  // namespace drvsweep
