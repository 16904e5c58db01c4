#pragma once
// The program run again after a run that failed, as the people who do it would: an installer
// runs it unattended; a person who wants to keep the data area starts it, unchecks "Format
// Data Area" (this product checks it by default, and an unattended run formats) and presses
// Start. Either way the run writes a log, and what it logged is judged line by line.
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/status.h"
#include "sim/pc/sim_ui.h"
#include "sim/pc/virtual_clock.h"
#include "text/language_module.h"
#include "text/status_message.h"
#include "ui/download_dlg.h"
#include "ui/search_dlg.h"

namespace bvtest {

// The log the run again writes, relative to the program's current directory.
constexpr wchar_t kRunAgainLogSwitch[] = L" -log again.log";
constexpr char kRunAgainLog[] = "again.log";

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Whoever sits at the screen while the program runs again. With keepData, the person unchecks
// the format box and presses Start in the main window; otherwise nobody does anything. Any
// other window that waits for an answer is noted and left unanswered. A program that would go
// on for ever is given up on (Cancel in the search window, Close in the main window): after
// 1000 rounds of its message processing in a row that only wait (a search pass that found
// nothing, so the PC's clock stood still; the main window idle after its Start, waiting for a
// person), once the PC's clock has moved half an hour, or after two minutes on the host (a
// run that spins while the PC's clock stands still).
class RunAgainUser final : public sim::UiUser {
public:
    RunAgainUser(sim::SimUi& ui, const sim::VirtualClock& clock, bool keepData)
        : m_ui(ui), m_clock(clock), m_keepData(keepData), m_startMs(clock.NowMs()),
          m_lastMs(m_startMs), m_hostStart(std::chrono::steady_clock::now()) {
        m_ui.SetUser(this);
    }
    ~RunAgainUser() override { m_ui.SetUser(nullptr); }
    RunAgainUser(const RunAgainUser&) = delete;
    RunAgainUser& operator=(const RunAgainUser&) = delete;

    bool Act(sim::SimUi& ui, platform::Handle handle) override {
        const sim::SimWindow* window = ui.Find(handle);
        if (window == nullptr) return false;
        if (window->templateId == CBvDownloadDlg::kTemplateId && m_keepData && !m_started) {
            const sim::SimControl* format = window->Control(CBvDownloadDlg::kFormatId);
            if (format != nullptr && format->checked) return ui.Click(handle, CBvDownloadDlg::kFormatId);
            m_started = true;
            return ui.Click(handle, CBvDownloadDlg::kStartId);
        }
        std::string seen = Narrow(window->title) + ":";
        for (const sim::SimControl& control : window->controls)
            if (control.kind == sim::ControlKind::kText && !control.text.empty()) seen += " " + Narrow(control.text);
        unanswered.push_back(seen);
        return false;
    }

    void Poll(sim::SimUi& ui) override {
        if (gaveUp) return;
        const uint64_t now = m_clock.NowMs();
        const sim::SimWindow* main = ui.FindByTemplate(CBvDownloadDlg::kTemplateId);
        const sim::SimControl* start = main != nullptr ? main->Control(CBvDownloadDlg::kStartId) : nullptr;
        const bool waiting =
            main == nullptr ? now == m_lastMs : start != nullptr && start->enabled && ui.WaitCursorDepth() == 0;
        m_waitingRounds = waiting ? m_waitingRounds + 1 : 0;
        m_lastMs = now;
        if (m_waitingRounds < kWaitingRounds && now - m_startMs < kPatienceMs &&
            std::chrono::steady_clock::now() - m_hostStart < kHostPatience)
            return;
        gaveUp = true;
        const sim::SimWindow* search = ui.FindByTemplate(CBvSearchDlg::kTemplateId);
        if (main != nullptr) ui.Click(main->handle, CBvDownloadDlg::kCloseId);
        else if (search != nullptr) ui.Click(search->handle, platform::kIdCancel);
    }

    std::vector<std::string> unanswered;  // title and texts of each window left unanswered
    bool gaveUp = false;

private:
    static constexpr long kWaitingRounds = 1000;
    static constexpr uint64_t kPatienceMs = 30 * 60 * 1000;
    static constexpr std::chrono::seconds kHostPatience{120};

    sim::SimUi& m_ui;
    const sim::VirtualClock& m_clock;
    bool m_keepData;
    uint64_t m_startMs, m_lastMs;
    long m_waitingRounds = 0;
    std::chrono::steady_clock::time_point m_hostStart;
    bool m_started = false;
};

// The log's entries without their time stamps ("%c: ", 19 characters); a line without a
// stamp (the details of a failure) stays as it is.
inline std::vector<std::string> ReadLogEntries(const std::string& path) {
    std::vector<std::string> entries;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool stamped = line.size() >= 19 && line[2] == '/' && line[5] == '/' && line.compare(17, 2, ": ") == 0;
        entries.push_back(stamped ? line.substr(19) : line);
    }
    return entries;
}

// What a run that went well logs, in the log language, and nothing else: while it searches,
// the note that the player needs a format, and for a player in recovery mode the search's
// miss, the recovery's note and its success; then the run's start, its task texts, its
// success and, last, the task text of a run that succeeded.
inline std::vector<std::string> RunAgainLogProblems(CBvLanguageModule& texts, const std::vector<std::string>& entries,
                                                    bool throughRecovery) {
    auto text = [&texts](int32_t id) {
        std::wstring line;
        texts.GetText(id, line, true);
        return Narrow(line);
    };
    auto task = [&texts](int code) {
        std::wstring line;
        return texts.GetTaskText(code, line, true) == ERR_OK ? Narrow(line) : std::string();
    };
    auto status = [&texts](int32_t code) { return Narrow(ComposeStatusLogLine(texts, code)); };
    std::set<std::string> tasks;
    for (int code = 1; code < 300; ++code)
        if (!task(code).empty()) tasks.insert(task(code));
    const std::string started = text(207), recovering = text(103), success = status(ERR_OK),
                      missed = status(ERR_PLAYER_NOT_FOUND), formatNeeded = status(ERR_FORMAT_NEEDED),
                      succeeded = task(CBvDownloadDlg::kRunSucceededTask);

    enum class Phase { Searching, Recovered, Running } phase = Phase::Searching;
    bool recoveryLogged = false;
    std::vector<std::string> unexpected, problems;
    constexpr size_t kShownEntries = 4;
    for (const std::string& entry : entries) {
        bool expected = false;
        if (entry == started) {
            expected = phase != Phase::Running;
            phase = Phase::Running;
        } else if (phase == Phase::Running) {
            expected = entry == success || tasks.count(entry) != 0;
        } else if (entry == recovering) {
            expected = throughRecovery && phase == Phase::Searching;
            phase = Phase::Recovered;
            recoveryLogged = true;
        } else {
            expected = entry == formatNeeded || (throughRecovery && phase == Phase::Searching && entry == missed) ||
                       (phase == Phase::Recovered && entry == success);
        }
        if (!expected) unexpected.push_back(entry);
    }
    // A search that goes round logs the same two lines for every pass: the first few tell.
    for (size_t i = 0; i < unexpected.size() && i < kShownEntries; ++i)
        problems.push_back("again: logged \"" + unexpected[i] + "\"");
    if (unexpected.size() > kShownEntries)
        problems.push_back("again: and " + std::to_string(unexpected.size() - kShownEntries) + " more lines like these");
    if (throughRecovery && !recoveryLogged) problems.push_back("again: the recovery is not logged");
    if (phase != Phase::Running) problems.push_back("again: no run is logged");
    else if (entries.back() != succeeded) problems.push_back("again: the log does not end with \"" + succeeded + "\"");
    return problems;
}

}  // namespace bvtest
