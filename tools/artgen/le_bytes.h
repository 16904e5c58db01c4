#pragma once
// Little-endian byte writing for the Windows file formats the generator writes (icon, RIFF).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace artgen {

using Bytes = std::vector<uint8_t>;

inline void PutLe16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutLe32(Bytes& out, uint32_t value) {
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

// Four characters as they stand in the file ("RIFF", "00dc").
inline void PutFourCc(Bytes& out, const char* code) {
    out.insert(out.end(), code, code + 4);
}

// Overwrites four bytes already written: RIFF sizes are known only once a chunk is complete.
inline void SetLe32(Bytes& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace artgen
