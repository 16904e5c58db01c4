// The command line of an unattended run against any text, in each language's option words.
// The status is 0 or ERR_LOG_FILE_NAME; a switch counts where its dash or slash and word stand
// anywhere in the text (tokens hold no spaces, so that is the same as inside a token); a
// failing log option leaves the later flags clear; and the log file name is the word that
// follows the log keyword's first occurrence and the one character after it (or its second
// occurrence after the English word), made only of the command line's own characters, never of
// what lies past its end.
//
// Input: one byte (the user language), then the command line as UTF-8 (other bytes as Latin-1).
#include <cstdint>
#include <cwctype>
#include <memory>
#include <string>

#include "app/cmd_line_processor.h"
#include "app/config_info.h"
#include "app/error_record.h"
#include "app/status.h"
#include "sim/pc/sim_pc.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/language_module.h"

namespace {

constexpr uint16_t kLanguages[] = {0x0404, 0x0407, 0x0409, 0x040A, 0x040C, 0x0411, 0x0412, 0x0804};
constexpr size_t kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];

enum Keyword { kLog, kUnattended, kAutomatic, kExit, kQuiet, kFormat, kHelp, kEnglish, kKeywordCount };
constexpr int32_t kKeywordTexts[kKeywordCount] = {198, 199, 200, 201, 202, 204, 206, 625};

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// One simulated PC for the whole run, with each language's module and its option words.
struct Languages {
    Languages() {
        for (size_t i = 0; i < kLanguageCount; ++i) {
            modules[i] = std::make_unique<CBvLanguageModule>(&config, &record, kLanguages[i]);
            BV_FUZZ_CHECK(modules[i]->GetStatus() == ERR_OK);
            for (int k = 0; k < kKeywordCount; ++k) {
                BV_FUZZ_CHECK(modules[i]->GetText(kKeywordTexts[k], words[i][k], false) == ERR_OK);
                words[i][k] = Lower(words[i][k]);
                BV_FUZZ_CHECK(!words[i][k].empty());
            }
        }
    }

    sim::ScopedPc pc;
    CBvConfigInfo config;
    CBvErrorRecord record;
    std::unique_ptr<CBvLanguageModule> modules[kLanguageCount];
    std::wstring words[kLanguageCount][kKeywordCount];
};

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// A word holds no space, else no token could hold it.
bool WordPresent(const std::wstring& lower, const std::wstring& word) {
    return !Contains(word, L" ") && Contains(lower, word);
}
bool SwitchPresent(const std::wstring& lower, const std::wstring& word) {
    return WordPresent(lower, word) && (Contains(lower, L"-" + word) || Contains(lower, L"/" + word));
}

// The word at or after `from` (spaces skipped, up to the next space); empty past the end.
std::wstring WordFrom(const std::wstring& lower, size_t from) {
    if (from >= lower.size()) return std::wstring();
    const size_t start = lower.find_first_not_of(L' ', from);
    if (start == std::wstring::npos) return std::wstring();
    return lower.substr(start, lower.find(L' ', start) - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Languages languages;
    bvfuzz::InputReader input(data, size);
    const size_t language = input.U8() % kLanguageCount;
    const std::wstring commandLine = bvfuzz::WideText(input.Rest());
    const std::wstring(&words)[kKeywordCount] = languages.words[language];

    CBvCmdLineProcessor options(commandLine, &languages.config, *languages.modules[language]);
    const int32_t status = options.GetStatus();
    BV_FUZZ_CHECK(status == ERR_OK || status == ERR_LOG_FILE_NAME);

    const std::wstring lower = Lower(commandLine);
    const bool unattended = SwitchPresent(lower, words[kUnattended]);
    BV_FUZZ_CHECK(options.IsAutomatic() == (SwitchPresent(lower, words[kAutomatic]) || unattended));
    BV_FUZZ_CHECK(options.IsExitWhenDone() == (SwitchPresent(lower, words[kExit]) || unattended));
    BV_FUZZ_CHECK(options.IsQuiet() == (SwitchPresent(lower, words[kQuiet]) || unattended));
    BV_FUZZ_CHECK(options.IsLogEnabled() == SwitchPresent(lower, words[kLog]));

    const std::wstring name = options.GetLogFileName();
    if (!options.IsLogEnabled()) {
        BV_FUZZ_CHECK(!options.IsEnglishLog() && name.empty() && status == ERR_OK);
    } else {
        BV_FUZZ_CHECK(options.IsEnglishLog() == WordPresent(lower, words[kEnglish]));
        const std::wstring& log = words[kLog];
        const size_t after = lower.find(log) + log.size() + 1;  // the switch's word occurs
        std::wstring expected = WordFrom(lower, after);
        if (options.IsEnglishLog() && expected == words[kEnglish]) {
            const size_t second = lower.find(log, after);
            if (second != std::wstring::npos) expected = WordFrom(lower, second + log.size() + 1);
        }
        BV_FUZZ_CHECK(name == expected);
        BV_FUZZ_CHECK(!Contains(name, L" ") && Lower(name) == name);
        BV_FUZZ_CHECK(name.empty() || Contains(lower, name));
        BV_FUZZ_CHECK(status == (name.empty() ? ERR_LOG_FILE_NAME : ERR_OK));
    }

    const bool parsedToTheEnd = status == ERR_OK;
    BV_FUZZ_CHECK(options.IsHelpRequested() == (parsedToTheEnd && SwitchPresent(lower, words[kHelp])));
    BV_FUZZ_CHECK(options.IsFormatRequested() == (parsedToTheEnd && SwitchPresent(lower, words[kFormat])));
    BV_FUZZ_CHECK(options.IsFat16Requested() == (parsedToTheEnd && SwitchPresent(lower, L"fat16")));
    return 0;
}
