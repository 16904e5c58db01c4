#pragma once
// A 64-bit millisecond count from the 32-bit one that wraps every 49.7 days: the high half
// counts the wraps seen since the last reading. Kept free of <windows.h> so that the native
// tests check the arithmetic.
#include <cstdint>

namespace platform {
namespace win32 {

// last: the previous 64-bit value; now: the 32-bit count just read. Right as long as readings
// come less than 49.7 days apart.
inline std::uint64_t ExtendTickCount(std::uint64_t last, std::uint32_t now) {
    std::uint64_t high = last & 0xFFFFFFFF00000000ull;
    if (now < static_cast<std::uint32_t>(last)) high += 0x100000000ull;
    return high | now;
}

}  // namespace win32
}  // namespace platform
