#pragma once
// What the harnesses share: a reader that takes values off the front of the input, and a
// check that ends the run with a message, so that libFuzzer keeps the input as a crash and
// the replay fails on it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// Bytes as the wide text a Windows program holds: UTF-8 sequences become their UTF-16 units
// (a surrogate pair above U+FFFF), every other byte stands for itself (Latin-1), so that a seed
// stays readable and any byte run is still a text.
inline std::wstring WideText(const std::vector<uint8_t>& bytes) {
    std::wstring text;
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t lead = bytes[i];
        const size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
        uint32_t cp = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0Fu : length == 2 ? lead & 0x1Fu : lead;
        bool valid = length > 1 && i + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            cp = cp << 6 | (bytes[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
        valid = valid && !(length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
                !(length == 4 && (cp < 0x10000 || cp > 0x10FFFF));
        if (!valid) {
            text += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            text += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
            text += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            text += static_cast<wchar_t>(cp);
        }
        i += length;
    }
    return text;
}

}  // namespace bvfuzz
