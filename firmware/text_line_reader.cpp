/*
 * Turns a file's raw bytes into header lines. NextByte refills a 4096-byte block through ReadSome,
 * NextChar reads CR LF as LF and stops for good at the file's end or at 0x1A, and ReadLine gathers
 * characters up to LF.
 */
#include "firmware/text_line_reader.h"

#include "app/status.h"
#include "firmware/file_bytes.h"

namespace {
constexpr int kEndOfText = 0x1A;
}

int BvTextLineReader::NextByte() {
    if (m_pushedBack != kEnd) {
        const int c = m_pushedBack;
        m_pushedBack = kEnd;
        return c;
    }
    if (m_blockAt == m_blockLength) {
        m_blockAt = 0;
        if (m_file.ReadSome(m_block, sizeof m_block, m_blockLength) != ERR_OK) m_blockLength = 0;
        if (m_blockLength == 0) return kEnd;
    }
    return m_block[m_blockAt++];
}

int BvTextLineReader::NextChar() {
    if (m_ended) return kEnd;
    int c = NextByte();
    if (c == '\r') {
        const int next = NextByte();
        if (next == '\n') return '\n';
        // A lone CR stays a character, and the byte after it comes back on the next call.
        m_pushedBack = next;
    }
    if (c == kEnd || c == kEndOfText) {
        m_ended = true;
        return kEnd;
    }
    return c;
}

bool BvTextLineReader::ReadLine(std::string& line) {
    line.clear();
    int c = NextChar();
    if (c == kEnd) return false;
    while (c != kEnd && c != '\n') {
        // An 80th character before the line end fails the line.
        if (line.size() == kMaxLineLength) return false;
        line += static_cast<char>(c);
        c = NextChar();
    }
    return true;
}
