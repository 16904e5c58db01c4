#pragma once
// CBvLogWriter: where a line for the log goes. The engine keeps a pointer to one, set by the
// application when the log option is given, so that the runs can note what the log must say
// beside the statuses the dialogs report (the FAT type the formatter had to choose instead).
#include <cstdint>
#include <string>

class CBvLogWriter {
public:
    virtual ~CBvLogWriter() = default;
    // Appends one time-stamped line; a failure is the writer's to keep.
    virtual int32_t WriteLine(const std::wstring& text) = 0;
};
