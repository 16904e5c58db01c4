#pragma once
// Showing a status: the message box of its kind on screen and the same message in the log,
// and the two message boxes every question and note of the program goes through. The
// application object owns the options and the log; it hands them in as a CBvStatusOutput.
#include <cstdint>
#include <string>

#include "platform/types.h"

class CBvLanguageModule;

// What showing a status needs of the application.
class CBvStatusOutput {
public:
    virtual ~CBvStatusOutput() = default;
    // The quiet option: no box for ERR_FORMAT_NEEDED.
    virtual bool IsQuiet() const = 0;
    // The command-line processor exists and the log option is given.
    virtual bool IsLogEnabled() const = 0;
    virtual void WriteLogLine(const std::wstring& line) = 0;
};

// Shows the box of code (none for 0, none for ERR_FORMAT_NEEDED when quiet) unless logOnly,
// then writes the log form composed anew in the log language when the log is enabled.
// output may be null before the application has its options: nothing is logged then.
void ShowStatus(CBvLanguageModule& texts, CBvStatusOutput* output, int32_t code, platform::Handle owner,
                bool logOnly);

// The system message box with the caption and style of type (kBvBoxError, ...); its answer.
int MessageBoxPlain(CBvLanguageModule& texts, int type, const std::wstring& text, platform::Handle owner);

// The box with details when there are details, the plain one otherwise; the answer.
int MessageBoxWithDetails(CBvLanguageModule& texts, int type, const std::wstring& text,
                          const std::wstring& details, platform::Handle owner);
