#pragma once
// What the harnesses share: a reader that takes values off the front of the input, and a
// check that ends the run with a message, so that libFuzzer keeps the input as a crash and
// the replay fails on it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#define BV_FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : bvfuzz::Fail(#condition, __FILE__, __LINE__))

namespace bvfuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

// Reads big-endian values; past the end of the input every value is 0 and every byte run empty,
// so a short input is a valid input.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_pos >= m_size; }
    size_t Left() const { return m_size - m_pos; }

    uint8_t U8() { return Empty() ? 0 : m_data[m_pos++]; }
    uint16_t U16() { return static_cast<uint16_t>(U8() << 8 | U8()); }
    uint32_t U32() { return uint32_t{U16()} << 16 | U16(); }
    uint64_t U64() { return uint64_t{U32()} << 32 | U32(); }

    // At most `count` bytes, fewer at the end of the input.
    std::vector<uint8_t> Bytes(size_t count) {
        const size_t taken = count < Left() ? count : Left();
        std::vector<uint8_t> bytes(m_data + m_pos, m_data + m_pos + taken);
        m_pos += taken;
        return bytes;
    }
    // A run of bytes whose length comes first, as one byte.
    std::vector<uint8_t> Counted() { return Bytes(U8()); }
    std::vector<uint8_t> Rest() { return Bytes(Left()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

}  // namespace bvfuzz
