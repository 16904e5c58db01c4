#pragma once
// CBvCmdLineProcessor: the options of an unattended run, read once at start-up. The option
// words are texts of the language module in the user language (only "fat16" is fixed), so a
// user types the words of the installed language; they are matched in lower case.
#include <cstdint>
#include <string>
#include <vector>

#include "app/base_to_cmd_line_processor.h"

class CBvConfigInfo;
class CBvLanguageModule;

class CBvCmdLineProcessor : public CBvBaseToCmdLineProcessor {
public:
    // commandLine is the text after the program's own name. The status is the result of
    // parsing: 0, or ERR_LOG_FILE_NAME when the log switch names no file. texts must outlive
    // the processor (the usage text reloads the keywords from it).
    CBvCmdLineProcessor(const std::wstring& commandLine, CBvConfigInfo* config,
                        CBvLanguageModule& texts);

    bool IsQuiet() const { return m_quiet != 0; }
    bool IsAutomatic() const { return m_automatic != 0; }
    bool IsExitWhenDone() const { return m_exitWhenDone != 0; }
    bool IsFormatRequested() const { return m_formatDataArea != 0; }
    bool IsLogEnabled() const { return m_log != 0; }
    bool IsHelpRequested() const { return m_help != 0; }
    bool IsEnglishLog() const { return m_englishLog != 0; }
    bool IsFat16Requested() const override { return m_fat16 != 0; }
    // In lower case, without spaces; empty unless the log option is given.
    std::wstring GetLogFileName() const { return m_logFileName; }

    // The usage text in the user language. Reloads the keywords as the module spells them
    // (not lower-cased), and they replace the stored ones.
    std::wstring BuildUsageText();

private:
    void LoadKeywords(bool lowerCase);
    int32_t Parse(const std::wstring& commandLine);
    int32_t ParseLogOption(const std::wstring& commandLine, const std::vector<std::wstring>& tokens);

    int32_t m_quiet = 0;
    int32_t m_automatic = 0;
    int32_t m_exitWhenDone = 0;
    int32_t m_formatDataArea = 0;
    int32_t m_log = 0;
    int32_t m_help = 0;
    int32_t m_englishLog = 0;
    int32_t m_fat16 = 0;
    std::wstring m_logFileName;
    std::wstring m_logKeyword;
    std::wstring m_automaticKeyword;
    std::wstring m_exitKeyword;
    std::wstring m_unattendedKeyword;
    std::wstring m_quietKeyword;
    std::wstring m_formatKeyword;
    std::wstring m_helpKeyword;
    std::wstring m_englishKeyword;
    std::wstring m_fat16Keyword;
    CBvConfigInfo* m_config;
    CBvLanguageModule& m_texts;
};
