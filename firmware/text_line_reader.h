#pragma once
// Reads a component file's header as the C library reads a text file on Windows, but from
// raw bytes and by our own rules, so the header scan is the same on every platform:
// CR LF is read as LF, the byte 0x1A ends the text, and a line holds at most 79 characters.
#include <cstdint>
#include <string>

class BvFileBytesReader;

class BvTextLineReader {
public:
    static constexpr size_t kMaxLineLength = 79;

    explicit BvTextLineReader(BvFileBytesReader& file) : m_file(file) {}

    // The next line without its line end. False when the line cannot be read: at the end of
    // the text with no character left, on a read error, or for a line longer than 79 characters.
    bool ReadLine(std::string& line);

private:
    static constexpr int kEnd = -1;

    // The next character of the text, or kEnd at its end.
    int NextChar();
    // The next byte of the file, or kEnd; the file is read a block at a time.
    int NextByte();

    BvFileBytesReader& m_file;
    uint8_t m_block[4096];
    uint32_t m_blockLength = 0;
    uint32_t m_blockAt = 0;
    int m_pushedBack = kEnd;
    bool m_ended = false;
};
