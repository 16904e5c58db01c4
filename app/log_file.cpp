/*
 * Appends time-stamped lines to a log file in UTF-8. The constructor opens the file once in append
 * mode and records ERR_FILE_OPEN as its status when that fails. Each WriteLine then formats the
 * local time with strftime's %c, converts the text and writes it. The destructor closes the
 * handle.
 */
#include "app/log_file.h"

#include <ctime>

namespace {

// UTF-8, so that every language's texts survive; wide characters are UTF-16 on Windows.
std::string ToUtf8(const std::wstring& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        // A high surrogate followed by a low one is combined into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is encoded on its own as
        // three bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            const uint32_t low = static_cast<uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // One to four bytes by range; for example, U+00E9 becomes 0xC3 0xA9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::FILE* OpenForAppending(const std::wstring& fileName) {
#ifdef _WIN32
    // _wfopen takes the wide name directly; on other systems the name is converted to UTF-8 for
    // fopen.
    return _wfopen(fileName.c_str(), L"a");
#else
    return std::fopen(ToUtf8(fileName).c_str(), "a");
#endif
}

}  // namespace

CBvLogFile::CBvLogFile(const std::wstring& fileName) : CBvBase("CBvBase"), m_file(OpenForAppending(fileName)) {
    if (m_file == nullptr) SetStatus(ERR_FILE_OPEN);
}

CBvLogFile::~CBvLogFile() {
    if (m_file != nullptr) std::fclose(m_file);
}

int32_t CBvLogFile::WriteLine(const std::wstring& text) {
    if (m_file == nullptr) return ERR_FILE_OPEN;
    char stamp[128] = {};
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // If the local time or strftime fails, the line is written without a stamp rather than with
    // partial buffer contents.
    if (local == nullptr || std::strftime(stamp, sizeof stamp, "%c: ", local) == 0) stamp[0] = '\0';
    const std::string line = stamp + ToUtf8(text) + "\n";
    // The fputs result is not examined, so an open file always yields ERR_OK.
    std::fputs(line.c_str(), m_file);
    return ERR_OK;
}
