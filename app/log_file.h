#pragma once
// CBvLogFile: the log file of the log option. Each line is appended with a "%c: " time stamp
// as the Windows runtime gives it in the C locale (month/day/year and hours:minutes:seconds,
// two digits each); an existing file keeps the lines of earlier runs. The text is UTF-8
// without a byte-order mark, so the texts of every language survive, and lines end in CR LF.
#include <cstdint>
#include <string>

#include "app/base.h"
#include "app/log_writer.h"
#include "platform/types.h"

class CBvLogFile : public CBvBase, public CBvLogWriter {
public:
    // Opens the named file (relative to the current directory), creating it when it is
    // missing. Status 0, or ERR_FILE_OPEN with the reason in GetOpenError: nothing is reported
    // then, and every later write does nothing.
    explicit CBvLogFile(const std::wstring& fileName);
    ~CBvLogFile() override;
    CBvLogFile(const CBvLogFile&) = delete;
    CBvLogFile& operator=(const CBvLogFile&) = delete;

    // ERR_FILE_OPEN when the file is not open. Otherwise appends the time stamp, the text and a
    // line end, and returns 0 (write errors are not checked). A text with line ends in it (a
    // message with details) gives several lines, of which only the first carries the stamp.
    int32_t WriteLine(const std::wstring& text) override;

    // The system error that kept the file from opening; 0 when it is open.
    uint32_t GetOpenError() const { return m_openError; }

private:
    platform::Handle m_file = platform::kInvalidHandle;
    uint32_t m_openError = 0;
};
