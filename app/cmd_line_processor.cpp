#include "app/cmd_line_processor.h"

#include <cwctype>

#include "app/config_info.h"
#include "app/status.h"
#include "text/format.h"
#include "text/language_module.h"

namespace {

constexpr int32_t kLogKeywordText = 198;
constexpr int32_t kUnattendedKeywordText = 199;
constexpr int32_t kAutomaticKeywordText = 200;
constexpr int32_t kExitKeywordText = 201;
constexpr int32_t kQuietKeywordText = 202;
constexpr int32_t kFormatKeywordText = 204;
constexpr int32_t kUsageText = 205;
constexpr int32_t kHelpKeywordText = 206;
constexpr int32_t kEnglishKeywordText = 625;
const wchar_t kFat16Keyword[] = L"fat16";

// The C runtime's wide lower-casing, in the locale the program never changes.
std::wstring LowerCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// The command line split at spaces; quotation marks mean nothing.
std::vector<std::wstring> Tokens(const std::wstring& commandLine) {
    std::vector<std::wstring> tokens;
    size_t pos = 0;
    for (;;) {
        pos = commandLine.find_first_not_of(L' ', pos);
        if (pos == std::wstring::npos) return tokens;
        const size_t end = commandLine.find(L' ', pos);
        tokens.push_back(LowerCase(commandLine.substr(pos, end - pos)));
        if (end == std::wstring::npos) return tokens;
        pos = end + 1;
    }
}

// An empty keyword (a text that could not be loaded) is never present: it would otherwise be
// found in every token.
bool WordPresent(const std::vector<std::wstring>& tokens, const std::wstring& word) {
    if (word.empty()) return false;
    for (const std::wstring& token : tokens) {
        if (token.find(word) != std::wstring::npos) return true;
    }
    return false;
}

// "-word" or "/word" anywhere inside a token; an empty keyword is never present either.
bool SwitchPresent(const std::vector<std::wstring>& tokens, const std::wstring& keyword) {
    return !keyword.empty() &&
           (WordPresent(tokens, L"-" + keyword) || WordPresent(tokens, L"/" + keyword));
}

// Finds keyword at or after `from` and takes the file name after it: the character right
// after the keyword is skipped whatever it is, then spaces, then up to the next space. `next`
// is where a further search starts. False when the keyword does not occur.
bool FindNameAfterKeyword(const std::wstring& text, const std::wstring& keyword, size_t from,
                          std::wstring& name, size_t& next) {
    const size_t found = text.find(keyword, from);
    if (found == std::wstring::npos) return false;
    next = found + keyword.size() + 1;
    const size_t start = text.find_first_not_of(L' ', next);
    name = start == std::wstring::npos ? std::wstring()
                                       : text.substr(start, text.find(L' ', start) - start);
    return true;
}

}  // namespace

CBvCmdLineProcessor::CBvCmdLineProcessor(const std::wstring& commandLine, CBvConfigInfo* config,
                                         CBvLanguageModule& texts)
    : m_config(config), m_texts(texts) {
    LoadKeywords(true);
    m_fat16Keyword = kFat16Keyword;
    SetStatus(Parse(commandLine));
}

void CBvCmdLineProcessor::LoadKeywords(bool lowerCase) {
    const struct {
        int32_t textId;
        std::wstring* keyword;
    } keywords[] = {
        {kAutomaticKeywordText, &m_automaticKeyword}, {kExitKeywordText, &m_exitKeyword},
        {kUnattendedKeywordText, &m_unattendedKeyword}, {kQuietKeywordText, &m_quietKeyword},
        {kLogKeywordText, &m_logKeyword},             {kFormatKeywordText, &m_formatKeyword},
        {kHelpKeywordText, &m_helpKeyword},           {kEnglishKeywordText, &m_englishKeyword},
    };
    for (const auto& k : keywords) {
        std::wstring text;
        m_texts.GetText(k.textId, text, false);
        *k.keyword = lowerCase ? LowerCase(text) : text;
    }
}

int32_t CBvCmdLineProcessor::Parse(const std::wstring& commandLine) {
    const std::vector<std::wstring> tokens = Tokens(commandLine);
    const bool unattended = SwitchPresent(tokens, m_unattendedKeyword);
    m_automatic = SwitchPresent(tokens, m_automaticKeyword) || unattended;
    m_exitWhenDone = SwitchPresent(tokens, m_exitKeyword) || unattended;
    m_quiet = SwitchPresent(tokens, m_quietKeyword) || unattended;
    const int32_t logResult = ParseLogOption(commandLine, tokens);
    if (logResult != ERR_OK) return logResult;
    m_help = SwitchPresent(tokens, m_helpKeyword);
    m_formatDataArea = SwitchPresent(tokens, m_formatKeyword);
    m_fat16 = SwitchPresent(tokens, m_fat16Keyword);
    return ERR_OK;
}

// The name is looked for in the whole command line, not in the switch's token: it follows
// the first occurrence of the keyword anywhere, even inside an earlier word.
int32_t CBvCmdLineProcessor::ParseLogOption(const std::wstring& commandLine,
                                            const std::vector<std::wstring>& tokens) {
    m_englishLog = 0;
    m_log = SwitchPresent(tokens, m_logKeyword);
    if (!m_log) return ERR_OK;
    m_englishLog = WordPresent(tokens, m_englishKeyword);

    const std::wstring text = LowerCase(commandLine);
    size_t next = 0;
    m_logFileName.clear();
    FindNameAfterKeyword(text, m_logKeyword, 0, m_logFileName, next);
    // "-log english -log NAME": the English keyword stood where the name goes.
    if (m_englishLog && m_logFileName == m_englishKeyword) {
        std::wstring second;
        size_t unused = 0;
        if (FindNameAfterKeyword(text, m_logKeyword, next, second, unused)) m_logFileName = second;
    }
    return m_logFileName.empty() ? ERR_LOG_FILE_NAME : ERR_OK;
}

std::wstring CBvCmdLineProcessor::BuildUsageText() {
    std::wstring format;
    m_texts.GetText(kUsageText, format, false);
    LoadKeywords(false);
    std::wstring program;
    if (m_config != nullptr) m_config->GetProgramFileName(program);
    return BvFormatText(format, {
        program,
        m_automaticKeyword, m_exitKeyword, m_quietKeyword, m_unattendedKeyword,
        m_formatKeyword, m_logKeyword, m_logKeyword, m_helpKeyword,
        m_automaticKeyword, m_exitKeyword, m_quietKeyword, m_unattendedKeyword,
        m_automaticKeyword, m_exitKeyword, m_quietKeyword, m_formatKeyword,
        m_logKeyword, m_logKeyword, m_helpKeyword,
    });
}
