// ShowStatus and the two message boxes on the simulated screen: which box a status gets, with
// which caption, style and texts, and the log line written beside it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config_info.h"
#include "app/error_record.h"
#include "app/status.h"
#include "sim/pc/sim_pc.h"
#include "tests/fixtures/scripted_user.h"
#include "text/language_module.h"
#include "text/status_display.h"
#include "ui/box_type.h"
#include "ui/message_box.h"

namespace {

// Collects log lines in memory. Each test sets quiet and log to switch ShowStatus between showing
// a box and writing to the log.
class Options final : public CBvStatusOutput {
public:
    bool quiet = false;
    bool log = false;
    std::vector<std::wstring> lines;

    bool IsQuiet() const override { return quiet; }
    bool IsLogEnabled() const override { return log; }
    void WriteLogLine(const std::wstring& line) override { lines.push_back(line); }
};

// A stand-in that failed, so the record holds a name, a status and a system error.
class FailedObject : public CBvBase {
public:
    // Sets the status and the system error on the base object, so the error record can take both
    // from it.
    FailedObject(int32_t status, uint32_t systemError) : CBvBase("CBvScsi_Nt") {
        SetStatus(status);
        SetSystemError(systemError);
    }
};

// What the box with details showed when it came up.
struct DetailsBox {
    std::wstring title, message, details;
    bool shown = false;
};

class ShowStatusTest : public ::testing::Test {
protected:
    // Sets the simulated user language to match the module's language. The module becomes the
    // config's resource, so text lookups go through it.
    void Start(uint16_t langId) {
        m_scope.Pc().SetUserLangId(langId);
        m_module = std::make_unique<CBvLanguageModule>(&m_config, &m_record, langId);
        m_config.SetResource(m_module.get());
    }
    // GetText returns 0 on success; forLog selects the text in the log's language.
    std::wstring Text(int32_t id, bool forLog = false) {
        std::wstring text;
        EXPECT_EQ(m_module->GetText(id, text, forLog), 0) << id;
        return text;
    }
    // The user answers the next box with this button, after a look at it.
    void Answer(int button) {
        // Steps run in queue order, one per box that comes up. The box with details is recognised
        // by its template, and its three texts are copied before the click closes it.
        m_user.Then([this, button](sim::SimUi& ui, platform::Handle window) {
            const sim::SimWindow* seen = ui.Find(window);
            if (seen->templateId == CBvMessageBox::kTemplateId) {
                m_detailsBox = {seen->title, seen->Control(CBvMessageBox::kMessageId)->text,
                                seen->Control(CBvMessageBox::kDetailsId)->text, true};
            }
            EXPECT_TRUE(ui.Click(window, button));
        });
    }
    // Only plain system boxes are recorded here. The box with details is a dialog and shows up in
    // m_detailsBox instead.
    const std::vector<sim::MessageBoxRecord>& Boxes() { return m_scope.Pc().Screen().MessageBoxes(); }

    sim::ScopedPc m_scope;
    bvtest::ScriptedUser m_user{m_scope.Pc().Screen()};
    CBvConfigInfo m_config;
    CBvErrorRecord m_record;
    std::unique_ptr<CBvLanguageModule> m_module;
    Options m_options;
    DetailsBox m_detailsBox;
};

TEST_F(ShowStatusTest, SuccessShowsNothingAndLogsText108WithTheLogOption) {
    Start(0x0409);
    // With the log option off, nothing is written. With it on, success logs text 108 and still
    // shows no box.
    ShowStatus(*m_module, &m_options, ERR_OK, platform::kNullHandle, false);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(m_options.lines.empty());
    m_options.log = true;
    ShowStatus(*m_module, &m_options, ERR_OK, platform::kNullHandle, false);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_options.lines, std::vector<std::wstring>{Text(108)});
}

TEST_F(ShowStatusTest, BoxKindsByCode) {
    Start(0x0409);
    // Quiet suppresses only the box: the quiet ERR_FORMAT_NEEDED case still expects its log line.
    // Codes 1 and -64 have no text of their own and fall back to text 159.
    const struct {
        int32_t code;
        bool quiet;
        bool box;
        uint32_t style;
        const wchar_t* caption;
        int32_t textId;  // 0: the code's own text
    } cases[] = {
        {ERR_FORMAT_NEEDED, false, true, platform::kMbOk | platform::kMbIconInformation, L"Information", 0},
        {ERR_FORMAT_NEEDED, true, false, 0, nullptr, 0},
        {ERR_PLAYER_LOST_START, false, true, platform::kMbOk | platform::kMbIconExclamation, L"Warning", 0},
        {ERR_PLAYER_LOST_DETAILS, false, true, platform::kMbOk | platform::kMbIconExclamation, L"Warning", 0},
        {ERR_PLAYER_NOT_FOUND, false, true, platform::kMbOk | platform::kMbIconHand, L"Error", 0},
        {1, false, true, platform::kMbOk | platform::kMbIconHand, L"Error", 159},
        {-64, false, true, platform::kMbOk | platform::kMbIconHand, L"Error", 159},
    };
    m_options.log = true;
    for (const auto& c : cases) {
        const size_t before = Boxes().size();
        m_options.quiet = c.quiet;
        m_options.lines.clear();
        // An answer is queued only for cases that show a box, so StepsLeft being zero at the end
        // shows that each expected box came up.
        if (c.box) Answer(platform::kIdOk);
        ShowStatus(*m_module, &m_options, c.code, platform::kNullHandle, false);
        ASSERT_EQ(Boxes().size(), before + (c.box ? 1 : 0)) << c.code;
        // The expected text is text 159 for the fallback cases and the status's own text
        // otherwise; the same text goes to the box and the log.
        std::wstring expected = c.textId != 0 ? Text(c.textId) : std::wstring();
        if (c.textId == 0) {
            ASSERT_EQ(m_module->GetStatusText(c.code, expected, false), 0) << c.code;
        }
        if (c.box) {
            EXPECT_EQ(Boxes().back().style, c.style) << c.code;
            EXPECT_EQ(Boxes().back().caption, c.caption) << c.code;
            EXPECT_EQ(Boxes().back().text, expected) << c.code;
            EXPECT_EQ(Boxes().back().answer, platform::kIdOk);
        }
        EXPECT_EQ(m_options.lines, std::vector<std::wstring>{expected}) << c.code;
    }
    EXPECT_EQ(m_user.StepsLeft(), 0u);
}

TEST_F(ShowStatusTest, LogOnlyShowsNoBox) {
    Start(0x0409);
    m_options.log = true;
    // The last argument true means log only: the status is written as text 130 and no box appears.
    ShowStatus(*m_module, &m_options, ERR_PLAYER_NOT_FOUND, platform::kNullHandle, true);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_options.lines, std::vector<std::wstring>{Text(130)});
}

TEST_F(ShowStatusTest, DiskControlShowsTheSystemTextWithoutDetails) {
    Start(0x0409);
    // System error 5 is shown through the system's own text in a plain box; no box with details is
    // used for this code.
    m_record.RecordFailure(FailedObject(ERR_DISK_CONTROL, 5));
    Answer(platform::kIdOk);
    ShowStatus(*m_module, &m_options, ERR_DISK_CONTROL, platform::kNullHandle, false);
    ASSERT_EQ(Boxes().size(), 1u);  // the plain system box: no details
    EXPECT_EQ(Boxes()[0].text, L"Windows reports: Access is denied.\r\n");
    EXPECT_FALSE(m_detailsBox.shown);
}

TEST_F(ShowStatusTest, DetailsGoToTheBoxWithDetailsAndToTheLogAfterTheMessage) {
    Start(0x0409);
    // The detail recorded with the failure goes to the details pane after text 208. The log line
    // joins the message and the details with "\r\n".
    m_record.RecordFailureDetail(FailedObject(ERR_SCSI_COMMAND, 0), L"Player error 0x0501");
    m_options.log = true;
    Answer(platform::kIdOk);
    ShowStatus(*m_module, &m_options, ERR_SCSI_COMMAND, platform::kNullHandle, false);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_TRUE(m_detailsBox.shown);
    EXPECT_EQ(m_detailsBox.title, L"Error");
    EXPECT_EQ(m_detailsBox.message, Text(131));
    EXPECT_EQ(m_detailsBox.details, Text(208) + L"Player error 0x0501");
    EXPECT_EQ(m_options.lines, std::vector<std::wstring>{Text(131) + L"\r\n" + Text(208) + L"Player error 0x0501"});
}

TEST_F(ShowStatusTest, EnglishLogComposesTwiceInTwoLanguages) {
    // The interface is German (0x0407) while the log language is switched to 9. The box shows
    // German texts, and the log line is the English wording of the same status and system error
    // 21.
    Start(0x0407);
    ASSERT_EQ(m_module->SwitchLogLanguage(9), 0);
    m_record.Set(ERR_WRITE, 21);
    m_options.log = true;
    Answer(platform::kIdOk);
    ShowStatus(*m_module, &m_options, ERR_WRITE, platform::kNullHandle, false);
    ASSERT_TRUE(m_detailsBox.shown);
    EXPECT_EQ(m_detailsBox.title, L"Fehler");
    EXPECT_EQ(m_detailsBox.details, L"Windows meldet: Das Ger\u00E4t ist nicht bereit.\r\n");
    ASSERT_EQ(m_options.lines.size(), 1u);
    EXPECT_EQ(m_options.lines[0], L"Writing to the player failed. Please disconnect the player, connect it again and "
                                  L"try again.\r\nWindows reports: The device is not ready.\r\n");
}

// The screen's composition fails to load text 209 from the missing German module and records
// that failure (the handle is invalid); the log line must still tell why the module is missing.
TEST_F(ShowStatusTest, LogTellsTheSameFailureAsTheBoxWhenTheModuleIsMissing) {
    // Marks the German module as not installed, so creating the module fails with
    // ERR_LANGUAGE_MODULE.
    m_scope.Pc().SetLanguageModuleInstalled(L"bvmp0407.dll", false);
    Start(0x0407);
    ASSERT_EQ(m_module->GetStatus(), ERR_LANGUAGE_MODULE);
    ASSERT_EQ(m_module->SwitchLogLanguage(9), 0);
    m_options.log = true;
    Answer(platform::kIdOk);
    ShowStatus(*m_module, &m_options, ERR_LANGUAGE_MODULE, platform::kNullHandle, false);
    ASSERT_TRUE(m_detailsBox.shown);
    EXPECT_EQ(m_detailsBox.message, L"Ressource dll : bvmp0407.dll konnte nicht geladen werden");
    EXPECT_EQ(m_detailsBox.details, L"Das angegebene Modul wurde nicht gefunden.\r\n");
    ASSERT_EQ(m_options.lines.size(), 1u);
    // The log line must carry the module-not-found reason and must not carry the invalid-handle
    // failure recorded while the box was composed.
    EXPECT_NE(m_options.lines[0].find(L"The specified module could not be found."), std::wstring::npos)
        << std::string(m_options.lines[0].begin(), m_options.lines[0].end());
    EXPECT_EQ(m_options.lines[0].find(L"handle is invalid"), std::wstring::npos);
}

TEST_F(ShowStatusTest, WithoutOptionsNothingIsLogged) {
    Start(0x0409);
    Answer(platform::kIdOk);
    // A null options pointer still shows the box; it only removes logging.
    ShowStatus(*m_module, nullptr, ERR_PLAYER_NOT_FOUND, platform::kNullHandle, false);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ShowStatusTest, PlainBoxesTakeTheCaptionAndStyleOfTheirTypeAndGiveTheAnswer) {
    Start(0x0409);
    Answer(platform::kIdNo);
    // A question box is captioned "Option" with Yes/No buttons and the question icon, and it
    // returns the button clicked.
    EXPECT_EQ(MessageBoxPlain(*m_module, kBvBoxQuestion, L"Go on?", platform::kNullHandle), platform::kIdNo);
    Answer(platform::kIdOk);
    // Unknown type 7 gives an empty caption and a plain OK style. With empty details it appears as
    // a plain system box, which is why two boxes are counted.
    EXPECT_EQ(MessageBoxWithDetails(*m_module, 7, L"Odd type", L"", platform::kNullHandle), platform::kIdOk);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].caption, L"Option");
    EXPECT_EQ(Boxes()[0].style, platform::kMbYesNo | platform::kMbIconQuestion);
    EXPECT_EQ(Boxes()[1].caption, L"");
    EXPECT_EQ(Boxes()[1].style, platform::kMbOk);
}

TEST_F(ShowStatusTest, QuestionWithDetailsAnswersYes) {
    Start(0x0409);
    Answer(platform::kIdYes);
    // With a details text, the question goes to the box with details, still captioned "Option",
    // and Yes is returned.
    EXPECT_EQ(MessageBoxWithDetails(*m_module, kBvBoxQuestion, L"Format?", L"Why", platform::kNullHandle),
              platform::kIdYes);
    EXPECT_EQ(m_detailsBox.title, L"Option");
}

}  // namespace
