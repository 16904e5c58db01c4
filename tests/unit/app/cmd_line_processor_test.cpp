// The command line against the language modules that the simulated PC serves from the real
// .rc files: the option words of each language, the log name rules, and the usage text.
#include "app/cmd_line_processor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/config_info.h"
#include "app/error_record.h"
#include "app/status.h"
#include "sim/pc/sim_pc.h"
#include "text/language_module.h"

namespace {

// Each flag is its own bit, so a whole set of expected switches is checked with one equality. The
// values run as powers of two from 1 to 128, so no two flags share a bit.
constexpr unsigned kAuto = 1, kExit = 2, kQuiet = 4, kFormat = 8, kLog = 16, kHelp = 32, kEnglish = 64,
                   kFat16 = 128;

// Folds the eight queries of the processor into one mask of the bits above. For example, a
// processor that answers true only to IsAutomatic and IsLogEnabled gives 1 | 16 = 17.
unsigned FlagsOf(const CBvCmdLineProcessor& p) {
    return (p.IsAutomatic() ? kAuto : 0) | (p.IsExitWhenDone() ? kExit : 0) | (p.IsQuiet() ? kQuiet : 0) |
           (p.IsFormatRequested() ? kFormat : 0) | (p.IsLogEnabled() ? kLog : 0) |
           (p.IsHelpRequested() ? kHelp : 0) | (p.IsEnglishLog() ? kEnglish : 0) |
           (p.IsFat16Requested() ? kFat16 : 0);
}

// Casts each wide character down to char, which is enough to print the ASCII command lines of the
// table in a failure trace.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class CmdLineTest : public ::testing::Test {
protected:
    // Makes a fresh module for the given language, expects status 0 from it, and points the shared
    // config at it. A later call replaces both, so each row of a table reads the words of its own
    // language.
    CBvLanguageModule& Texts(uint16_t langId) {
        m_texts = std::make_unique<CBvLanguageModule>(&m_config, &m_record, langId);
        EXPECT_EQ(m_texts->GetStatus(), 0);
        m_config.SetResource(m_texts.get());
        return *m_texts;
    }

    // Declared first, so the simulated PC is built before the config, record and module, and is
    // destroyed after them.
    sim::ScopedPc m_scope;
    CBvConfigInfo m_config;
    CBvErrorRecord m_record;
    // Owns the module of the latest Texts call, because the config receives only the raw pointer
    // from m_texts.get().
    std::unique_ptr<CBvLanguageModule> m_texts;
};

TEST_F(CmdLineTest, OptionWordsOfEachLanguageAndTheLogNameRules) {
    // The one unattended word sets auto, exit and quiet together: 1 | 2 | 4 = 7.
    const unsigned kUnattended = kAuto | kExit | kQuiet;
    const struct {
        uint16_t langId;
        const wchar_t* commandLine;
        int32_t status;
        unsigned flags;
        const wchar_t* logFileName;
    } cases[] = {
        {0x0409, L"", ERR_OK, 0, L""},
        {0x0409, L"   ", ERR_OK, 0, L""},
        {0x0409, L"-unattended", ERR_OK, kUnattended, L""},
        {0x0409, L"/auto", ERR_OK, kAuto, L""},
        {0x0409, L"-Exit /QUIET", ERR_OK, kExit | kQuiet, L""},
        {0x0409, L"auto exit", ERR_OK, 0, L""},              // a switch needs its dash or slash
        {0x0409, L"x-autoy", ERR_OK, kAuto, L""},           // ... anywhere inside a token
        {0x0409, L"-format -help", ERR_OK, kFormat | kHelp, L""},
        {0x0409, L"-log", ERR_LOG_FILE_NAME, kLog, L""},
        {0x0409, L"-log   ", ERR_LOG_FILE_NAME, kLog, L""},
        // A failing log option leaves the later flags clear; the earlier ones stand.
        {0x0409, L"-auto -help -format -fat16 -log", ERR_LOG_FILE_NAME, kAuto | kLog, L""},
        {0x0409, L"-log C:\\Temp\\Up.Log", ERR_OK, kLog, L"c:\\temp\\up.log"},
        {0x0409, L"-log    far.txt -quiet", ERR_OK, kLog | kQuiet, L"far.txt"},
        {0x0409, L"-logfile.txt", ERR_OK, kLog, L"ile.txt"},  // the character after it is skipped
        {0x0409, L"-log \"My Log.txt\"", ERR_OK, kLog, L"\"my"},  // quotation marks mean nothing
        {0x0409, L"-log english -log D:\\Run.txt", ERR_OK, kLog | kEnglish, L"d:\\run.txt"},
        {0x0409, L"-log English", ERR_OK, kLog | kEnglish, L"english"},
        {0x0409, L"-log english -log", ERR_LOG_FILE_NAME, kLog | kEnglish, L""},
        {0x0409, L"-log c:\\english\\run.txt", ERR_OK, kLog | kEnglish, L"c:\\english\\run.txt"},
        {0x0409, L"english -auto", ERR_OK, kAuto, L""},  // the word counts only with the log switch
        // The name follows the first occurrence of the keyword anywhere, here inside a path.
        {0x0409, L"-auto c:\\blog\\x.txt -log out.txt", ERR_OK, kAuto | kLog, L"x.txt"},
        {0x0409, L"a-fat16b", ERR_OK, kFat16, L""},
        {0x0409, L"/FaT16 -FORMAT", ERR_OK, kFat16 | kFormat, L""},
        {0x0409, L"-fat12", ERR_OK, 0, L""},
        // German words; the English ones mean nothing there.
        {0x0407, L"-unbeaufsichtigt", ERR_OK, kUnattended, L""},
        {0x0407, L"-unattended -auto -log x.txt", ERR_OK, 0, L""},
        {0x0407, L"-Protokoll englisch -PROTOKOLL c:\\Lauf.txt", ERR_OK, kLog | kEnglish, L"c:\\lauf.txt"},
        {0x0407, L"-protokoll english", ERR_OK, kLog, L"english"},
        {0x0407, L"-hilfe -formatieren /still", ERR_OK, kHelp | kFormat | kQuiet, L""},
        {0x0407, L"-hilfe -protokoll", ERR_LOG_FILE_NAME, kLog, L""},
        // French and Spanish.
        {0x040C, L"/nonsurveille -journal anglais", ERR_OK, kUnattended | kLog | kEnglish, L"anglais"},
        {0x040C, L"-muet -quitter -aide", ERR_OK, kQuiet | kExit | kHelp, L""},
        {0x040A, L"-registro ingles -registro r.txt -fat16", ERR_OK, kLog | kEnglish | kFat16, L"r.txt"},
        {0x040A, L"-desatendido -formatear", ERR_OK, kUnattended | kFormat, L""},
        // Japanese speaks the English words.
        {0x0411, L"-auto -log j.txt", ERR_OK, kAuto | kLog, L"j.txt"},
    };
    // A new processor and a new module are built for every row, so no flag or name carries over
    // from the row before.
    for (const auto& c : cases) {
        // Names the row in any failure by its hex language id and quoted command line, for example
        // 409 "-log".
        SCOPED_TRACE(::testing::Message() << std::hex << c.langId << " \"" << Narrow(c.commandLine) << "\"");
        // Texts is evaluated as an argument, so the row's module is already set in m_config when
        // the constructor parses the line.
        CBvCmdLineProcessor processor(c.commandLine, &m_config, Texts(c.langId));
        EXPECT_EQ(processor.GetStatus(), c.status);
        EXPECT_EQ(FlagsOf(processor), c.flags);
        // When the status is ERR_LOG_FILE_NAME the name stays empty, even after an earlier "-log
        // english" in the same line.
        EXPECT_EQ(processor.GetLogFileName(), c.logFileName);
    }
}

TEST_F(CmdLineTest, TheFormatterAsksForFat16ThroughTheBase) {
    CBvCmdLineProcessor processor(L"-fat16", &m_config, Texts(0x0409));
    // Through a reference to the base, the call must still see what the derived processor parsed.
    // A base object built on its own answers false.
    const CBvBaseToCmdLineProcessor& base = processor;
    EXPECT_TRUE(base.IsFat16Requested());
    // Through the base, GetObjectName gives the base class's name rather than the derived one.
    EXPECT_EQ(base.GetObjectName(), "CBvBaseToCmdLineProcessor");
    EXPECT_FALSE(CBvBaseToCmdLineProcessor().IsFat16Requested());
}

TEST_F(CmdLineTest, UsageTextNamesTheProgramAndTheEnglishWords) {
    CBvCmdLineProcessor processor(L"-help", &m_config, Texts(0x0409));
    // The English text is compared whole. It includes the program name, the bracketed option list
    // and one tab-separated line per option, with no newline after the last.
    EXPECT_EQ(processor.BuildUsageText(),
              L"Usage: BvUpdaterApp.exe [-auto] [-exit] [-quiet] [-unattended] [-format] [-log file] "
              L"[-log file english] [-help]\n\n"
              L"The options -auto, -exit and -quiet may be combined; -unattended stands for all three "
              L"together.\n\n"
              L"-auto\tStart the firmware update at once.\n"
              L"-exit\tClose the program when the update has ended.\n"
              L"-quiet\tAsk no questions; the data area is formatted when the update needs it.\n"
              L"-format\tFormat the data area of the player (all files on it are deleted).\n"
              L"-log file\tWrite a log file with this name.\n"
              L"-log file english\tWrite the log file in English.\n"
              L"-fat16\tUse the FAT16 file system when formatting.\n"
              L"-help\tShow this help.");

    // An empty command line is enough, because the usage text comes from the module and not from
    // the parsed flags.
    CBvCmdLineProcessor german(L"", &m_config, Texts(0x0407));
    const std::wstring usage = german.BuildUsageText();
    // rfind with position 0 returns 0 only when the usage starts with this German prefix. Any
    // other start gives npos.
    EXPECT_EQ(usage.rfind(L"Aufruf: BvUpdaterApp.exe [-automatisch] [-beenden] [-still] [-unbeaufsichtigt] "
                          L"[-formatieren] [-protokoll Datei] [-protokoll Datei englisch] [-hilfe]",
                          0),
              0u);
}

// A module of its own: keywords with capitals, a format that shows the arguments in order,
// and neither text 200 nor 625.
TEST_F(CmdLineTest, UsageArgumentsInOrderAsSpelledAndMissingKeywordsMatchNothing) {
// Makes a resource entry from a narrow literal. The u"" prefix turns it into UTF-16, and its
// length is sizeof / sizeof(char16_t) - 1 without the terminator, so "Log" gives 8 / 2 - 1 = 3.
#define TEXT16(id, text) {id, u"" text, sizeof(u"" text) / sizeof(char16_t) - 1}
    // Keywords 198 to 206 are spelled with capitals. Text 205 is a format with 21 %s slots,
    // grouped by ':' and '|' so the order of the arguments shows.
    static const sim::StringResource kStrings[] = {
        TEXT16(198, "Log"),
        TEXT16(199, "Unattended"),
        TEXT16(201, "Exit"),
        TEXT16(202, "Quiet"),
        TEXT16(204, "Format"),
        TEXT16(205, "%s:%s,%s,%s,%s,%s,%s,%s,%s|%s,%s,%s,%s|%s,%s,%s,%s,%s,%s,%s|%s"),
        TEXT16(206, "Help"),
    };
#undef TEXT16
    // A single table for language 0x0409, its count taken from the array: seven strings.
    static const sim::StringTable kTables[] = {{0x0409, kStrings, sizeof kStrings / sizeof kStrings[0]}};
    static const sim::ModuleStringTables kModule = {"bvmp0409.dll", kTables, 1};
    // Installed under the DLL name that language 0x0409 loads, so the Texts call below reads these
    // strings instead of the real ones.
    m_scope.Pc().InstallLanguageModule(L"bvmp0409.dll", kModule);

    // Matching ignores case, so "-EXIT" and "-Log" hit the capitalised words, while "/x" and the
    // lone "-" match nothing.
    CBvCmdLineProcessor processor(L"-EXIT /x - -Log A.TXT", &m_config, Texts(0x0409));
    EXPECT_EQ(processor.GetStatus(), ERR_OK);
    EXPECT_EQ(FlagsOf(processor), kExit | kLog);
    // The name after the log word is lower-cased: A.TXT becomes a.txt.
    EXPECT_EQ(processor.GetLogFileName(), L"a.txt");
    // The first slot gets the program name; each later slot gets a keyword as spelled, or an empty
    // string where the text is absent. The leading empty slot of each group and the empty last
    // slot come from the missing texts.
    EXPECT_EQ(processor.BuildUsageText(),
              L"BvUpdaterApp.exe:,Exit,Quiet,Unattended,Format,Log,Log,Help|,Exit,Quiet,Unattended|"
              L",Exit,Quiet,Format,Log,Log,Help|");
}

}  // namespace
