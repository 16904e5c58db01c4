#pragma once
// CBvLogFile: the log of an unattended run, one "%c: " time-stamped line per entry, appended to
// what earlier runs wrote. A file that cannot be opened silently disables logging.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/base.h"
#include "app/log_writer.h"

class CBvLogFile : public CBvBase, public CBvLogWriter {
public:
    // Opens (or creates) the file; the status is 0 or ERR_FILE_OPEN.
    explicit CBvLogFile(const std::wstring& fileName);
    ~CBvLogFile() override;
    CBvLogFile(const CBvLogFile&) = delete;
    CBvLogFile& operator=(const CBvLogFile&) = delete;

    // ERR_FILE_OPEN when the file is not open; otherwise appends the line in UTF-8.
    int32_t WriteLine(const std::wstring& text) override;

private:
    std::FILE* m_file = nullptr;
};
