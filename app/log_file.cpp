#include "app/log_file.h"

#include <cstdio>

#include "platform/platform.h"
#include "platform/utf8.h"

namespace {

// "%c: " of the Windows runtime in the C locale, which the program never changes: the same
// text on every platform (the C library elsewhere spells %c out with names).
std::string TimeStamp() {
    platform::CalendarTime now;
    platform::Clock().GetLocalTime(now);
    char stamp[128];
    std::snprintf(stamp, sizeof stamp, "%02u/%02u/%02u %02u:%02u:%02u: ", unsigned{now.month}, unsigned{now.day},
                  unsigned{now.year} % 100u, unsigned{now.hour}, unsigned{now.minute}, unsigned{now.second});
    return stamp;
}

// Every line end as CR LF, as a Windows text file has it. A "\r\n" in the text stays one line
// end; the runtime's text mode would have made it CR CR LF.
std::string WindowsLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

CBvLogFile::CBvLogFile(const std::wstring& fileName) : CBvBase("CBvBase") {
    platform::IFiles& files = platform::Files();
    m_file = files.OpenFile(fileName, platform::kGenericRead | platform::kGenericWrite, platform::kOpenAlways);
    if (!platform::IsValidHandle(m_file)) {
        m_openError = platform::System().GetLastError();
        SetStatus(ERR_FILE_OPEN);
        return;
    }
    files.SetFilePointer(m_file, 0, platform::kFileEnd, nullptr);
}

CBvLogFile::~CBvLogFile() {
    if (platform::IsValidHandle(m_file)) platform::Files().CloseFile(m_file);
}

int32_t CBvLogFile::WriteLine(const std::wstring& text) {
    if (GetStatus() == ERR_FILE_OPEN) return ERR_FILE_OPEN;
    const std::string line = TimeStamp() + WindowsLineEnds(platform::ToUtf8(text + L"\n"));
    platform::IFiles& files = platform::Files();
    // At the end again: another instance of the program may have appended to the same log.
    files.SetFilePointer(m_file, 0, platform::kFileEnd, nullptr);
    uint32_t written = 0;
    files.WriteFile(m_file, line.data(), static_cast<uint32_t>(line.size()), &written);
    return ERR_OK;
}
