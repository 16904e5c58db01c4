// The fault matrix: every command the updater sends while it opens the player, while it runs
// either update and formats the data drive, and every write of the recovery download, taken
// from a clean run's trace, each with every fault of the emulated player's plan that applies
// to it, one cell at a time, on the simulated Windows XP (pass-through), 2000 and 98 (ASPI).
//
// A cell passes when
// - the failure is reported: never 0, unless the fault hit something the run does without
//   (the versions it reads back for the dialogs after the writes) or the player left the bus
//   after a command that went well, and the player, judged from its side, got what the run
//   promised;
// - the message a person reads is composed from the language module: the device's own text
//   for a command the player refused, the system's text where the code takes it;
// - after a failure past the lock the volume is unlocked and closed (nothing holds it);
// - running the program again (CBvUpdaterApp, a new process on the same PC) brings the player
//   to the new firmware: the player is switched off and on first, and comes up in recovery
//   mode when the run left it unable to start (the boot manager's or the mass-storage
//   firmware's drive neither old nor new), so that the program goes through its recovery
//   before the update. It ends with status 0, asks nothing, and logs no failure; after a run
//   that promised to keep the data area, the data drive is byte for byte what it was.
//
// The matrix is printed as "matrix:" lines, cells passed / total per run kind.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/status.h"
#include "app/updater_app.h"
#include "platform/control_codes.h"
#include "platform/file_access.h"
#include "platform/platform.h"
#include "tests/system/fault_cells.h"
#include "tests/system/run_again.h"
#include "tests/system/run_rig.h"
#include "text/language_module.h"
#include "text/status_message.h"

using namespace bvtest;

namespace {

// Small images and a small player keep a cell to a few milliseconds; the mass-storage image
// takes three recovery writes (two whole ones and a short last one).
const std::vector<size_t> kMatrixImages = {6000, 9000, 5000, 3000};
constexpr uint64_t kMatrixCapacity = 2 * M;
constexpr uint64_t kSettleMs = 10000;  // longer than a chip reset or a boot takes
constexpr uint8_t kPlayerBiosUnit = 0x81;  // PlayerSlot()

const wchar_t kPlayerReport[] = L"Report of the player: ";
const wchar_t kWindowsReports[] = L"Windows reports: ";
const wchar_t kUnknownError[] = L"An unknown error occurred.";
const wchar_t kUnknownDeviceCode[] = L"The player reported an error that this program does not know.";

bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// A player with the old firmware and the user's data, the product's files beside the program,
// and the English language module for the messages.
struct MatrixRig : RunRig {
    explicit MatrixRig(sim::OsPreset preset) : RunRig(preset, kMatrixCapacity) {
        files.Write(kMatrixImages);
        PrepareOldPlayer(kRoomyDrives);
        engine.SetResource(&texts);
    }
    std::vector<uint8_t> DataArea() const { return DriveBytes(Drive(0, 0x0A)); }
    char PlayerLetter() { return static_cast<char>(scope.Pc().SlotOf(player).letter); }

    CBvLanguageModule texts{&config, engine.GetErrorRecord(), 0x0409};
};

// --------------------------------------------------------------------------- the clean runs

struct CleanRuns {
    std::map<RunKind, std::vector<TracedCommand>> commands;
    std::vector<uint32_t> recoveryWrites;
};

// The commands the player received since the trace held `from` commands (the PC's other
// disks are asked too, when the updater looks for the player's physical drive).
std::vector<TracedCommand> Since(MatrixRig& rig, size_t from) {
    const std::vector<TracedCommand> all = rig.trace.Commands();
    const std::string player = std::string(1, rig.PlayerLetter()) + ":";
    std::vector<TracedCommand> commands;
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].target == player) commands.push_back(all[i]);
    return commands;
}

CleanRuns TraceCleanRuns(sim::OsPreset preset) {
    CleanRuns clean;
    {
        MatrixRig rig(preset);
        EXPECT_EQ(rig.engine.OpenPlayer(), ERR_OK);
        clean.commands[RunKind::Open] = Since(rig, 0);
    }
    {
        MatrixRig rig(preset);
        EXPECT_EQ(rig.engine.OpenPlayer(), ERR_OK);
        const size_t start = rig.trace.Commands().size();
        EXPECT_EQ(rig.engine.UpdateKeepData(), ERR_OK);
        clean.commands[RunKind::KeepData] = Since(rig, start);
    }
    {
        MatrixRig rig(preset);
        EXPECT_EQ(rig.engine.OpenPlayer(), ERR_OK);
        const size_t start = rig.trace.Commands().size();
        EXPECT_EQ(rig.engine.UpdateWithFormat(), ERR_OK);
        // The format begins after the data drive's erase, the run's last drive erase.
        const std::vector<TracedCommand> run = Since(rig, start);
        size_t split = run.size();
        for (size_t i = 0; i < run.size(); ++i)
            if (run[i].Is(0xC1, 0x2F)) split = i + 1;
        clean.commands[RunKind::WithFormat].assign(run.begin(), run.begin() + long(split));
        clean.commands[RunKind::Format].assign(run.begin() + long(split), run.end());
    }
    {
        MatrixRig rig(preset);
        rig.player.EnterRecoveryMode();
        EXPECT_EQ(rig.engine.OpenRecoveryPlayer(), ERR_OK);
        EXPECT_EQ(rig.engine.RecoveryDownload(rig.progress), ERR_OK);
        for (const std::string& write : rig.trace.RecoveryWrites())
            clean.recoveryWrites.push_back(static_cast<uint32_t>(std::stoul(write)));
    }
    return clean;
}

std::vector<Cell> CellsOf(RunKind kind, const CleanRuns& clean) {
    if (kind == RunKind::Recovery) return RecoveryCells(clean.recoveryWrites);
    if (kind != RunKind::Format) return CommandCells(kind, clean.commands.at(kind));
    // The format is the end of the run with format.
    std::vector<TracedCommand> run = clean.commands.at(RunKind::WithFormat);
    const size_t formatStart = run.size();
    const std::vector<TracedCommand>& format = clean.commands.at(RunKind::Format);
    run.insert(run.end(), format.begin(), format.end());
    return CommandCells(kind, run, formatStart);
}

// --------------------------------------------------------------------------- judges

// What the player holds on a system drive: the new image, the old firmware, or neither.
enum class Held { New, Old, Neither };

Held HeldOn(const MatrixRig& rig, int index) {
    const sim::DriveView drive = rig.Drive(1, ComponentSet::Tag(index));
    if (drive.number == 0xFF) return Held::Neither;
    const std::vector<uint8_t> bytes = rig.DriveBytes(drive);
    const std::vector<uint8_t>& image = rig.files.images[index];
    if (bytes.size() >= image.size() && std::equal(image.begin(), image.end(), bytes.begin())) return Held::New;
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0x5A; })) return Held::Old;
    return Held::Neither;
}

// The player's boot code starts the mass-storage firmware through the boot manager: either
// damaged, and the player comes up in recovery mode.
bool CanStart(const MatrixRig& rig) {
    if (!rig.player.TableReadable()) return false;
    for (int index : {1, 2})
        if (HeldOn(rig, index) == Held::Neither) return false;
    return true;
}

// Every component, its padding and its versions as the new files have them, on the player.
void FirmwareProblems(const MatrixRig& rig, std::vector<std::string>& problems) {
    for (int index = 1; index <= 4; ++index) {
        const std::string which = "component " + std::to_string(index);
        const sim::DriveView drive = rig.Drive(1, ComponentSet::Tag(index));
        if (drive.number == 0xFF) {
            problems.push_back(which + ": no drive");
            continue;
        }
        const std::vector<uint8_t> bytes = rig.DriveBytes(drive);
        const std::vector<uint8_t>& image = rig.files.images[index];
        if (bytes.size() < image.size() || !std::equal(image.begin(), image.end(), bytes.begin()) ||
            !std::all_of(bytes.begin() + long(image.size()), bytes.end(), [](uint8_t b) { return b == 0xFF; }))
            problems.push_back(which + ": not the new image with 0xFF after it");
        const Version p = ComponentSet::Product(index), c = ComponentSet::Component(index);
        if (drive.productVersion[0] != p.major || drive.productVersion[1] != p.minor || drive.productVersion[2] != p.revision ||
            drive.componentVersion[0] != c.major || drive.componentVersion[1] != c.minor ||
            drive.componentVersion[2] != c.revision)
            problems.push_back(which + ": not the new versions");
    }
}

// The message and details a person reads for the status, in English.
void MessageProblems(MatrixRig& rig, const Cell& cell, int32_t status, std::vector<std::string>& problems) {
    std::wstring message, details;
    ComposeStatusMessage(rig.texts, status, message, details, false);
    const std::string code = std::string(BvStatusName(status));
    if (message.empty()) problems.push_back(code + ": no message");
    if (status >= -59 && status < 0 && message == kUnknownError) problems.push_back(code + ": the message of an unknown code");
    if (status == ERR_SCSI_COMMAND) {
        if (!StartsWith(details, kPlayerReport)) {
            problems.push_back(code + ": details \"" + Narrow(details) + "\" are not the player's report");
        } else if (cell.fault == Fault::DeviceCode) {
            wchar_t named[40];
            std::swprintf(named, 40, L"Player error 0x%04X: ", unsigned{cell.deviceCode});
            const std::wstring report = details.substr(std::wcslen(kPlayerReport));
            const bool known = StartsWith(report, named);
            const bool unknown = StartsWith(report, kUnknownDeviceCode);
            if (!known && !unknown) problems.push_back(code + ": details \"" + Narrow(details) + "\" do not name the code");
            if (unknown && cell.deviceCode != 0x0999) problems.push_back(code + ": a known code reported as unknown");
        }
    }
    if (status == ERR_DISK_CONTROL && (!StartsWith(message, kWindowsReports) || message.size() <= std::wcslen(kWindowsReports)))
        problems.push_back(code + ": message \"" + Narrow(message) + "\" is not the system's text");
    if (status == ERR_WRITE && !StartsWith(details, kWindowsReports))
        problems.push_back(code + ": details \"" + Narrow(details) + "\" are not the system's text");
}

// Nothing holds the player's volume: on the NT family another program can open and lock it;
// on the Windows 95 family an unlock request finds neither a logical nor a physical lock.
bool VolumeIsFree(sim::OsPreset preset, char letter) {
    platform::IDeviceIo& io = platform::DeviceIo();
    if (!sim::IsWin9x(preset)) {
        const std::wstring name = std::wstring(L"\\\\.\\") + wchar_t(letter) + L":";
        const platform::Handle volume = io.CreateFile(name, platform::kGenericRead | platform::kGenericWrite,
                                                      platform::kFileShareRead | platform::kFileShareWrite,
                                                      platform::kOpenExisting, 0);
        if (volume == platform::kInvalidHandle) return false;
        uint32_t returned = 0;
        const bool locked = io.DeviceIoControl(volume, platform::kFsctlLockVolume, nullptr, 0, nullptr, 0, &returned);
        if (locked) io.DeviceIoControl(volume, platform::kFsctlUnlockVolume, nullptr, 0, nullptr, 0, &returned);
        platform::Kernel().CloseHandle(volume);
        return locked;
    }
    const platform::Handle vwin32 = io.CreateFile(L"\\\\.\\vwin32", 0, 0, 0, platform::kFileFlagDeleteOnClose);
    if (vwin32 == platform::kInvalidHandle) return false;
    bool free = true;
    // 440Dh unlock, logical (6Ah, the drive: A: = 1) and physical (6Bh, the BIOS unit): done
    // (carry clear) only when something was locked.
    const uint8_t drive = static_cast<uint8_t>(letter - 'A' + 1);
    for (const auto& [minor, unit] : {std::pair<uint8_t, uint8_t>{0x6A, drive}, {0x6B, kPlayerBiosUnit}}) {
        uint8_t registers[28] = {};
        registers[0] = unit;                 // EBX
        registers[8] = minor;                // ECX: category 08h, minor
        registers[9] = 0x08;
        registers[12] = 0x0D;                // EAX 440Dh
        registers[13] = 0x44;
        uint32_t returned = 0;
        if (io.DeviceIoControl(vwin32, platform::kVwin32DiocDosIoctl, registers, 28, registers, 28, &returned) &&
            (registers[24] & 1) == 0)
            free = false;
    }
    platform::Kernel().CloseHandle(vwin32);
    return free;
}

// --------------------------------------------------------------------------- one cell

struct CellResult {
    bool passed = false;
    int32_t status = 0;
    bool playerLeft = false;
    bool recovered = false;  // run again through recovery mode
    std::vector<std::string> problems;
};

std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += "\n    " + item;
    return text;
}

// The run of the cell's kind with its plan set just before it.
int32_t RunFaulted(MatrixRig& rig, const Cell& cell, std::vector<std::string>& problems) {
    std::string error;
    if (cell.kind == RunKind::Recovery) {
        rig.player.EnterRecoveryMode();
        if (!rig.player.SetFaultPlan(cell.plan, &error)) problems.push_back("plan: " + error);
        const int32_t opened = rig.engine.OpenRecoveryPlayer();
        return opened != ERR_OK ? opened : rig.engine.RecoveryDownload(rig.progress);
    }
    if (cell.kind != RunKind::Open && rig.engine.OpenPlayer() != ERR_OK) problems.push_back("the player did not open");
    if (!rig.player.SetFaultPlan(cell.plan, &error)) problems.push_back("plan: " + error);
    rig.progress.events.clear();
    switch (cell.kind) {
    case RunKind::Open: return rig.engine.OpenPlayer();
    case RunKind::KeepData: return rig.engine.UpdateKeepData();
    default: return rig.engine.UpdateWithFormat();
    }
}

// What the run promised, judged from the player's side, when it reported success.
void SuccessProblems(MatrixRig& rig, const Cell& cell, const std::vector<uint8_t>& dataBefore,
                     std::vector<std::string>& problems) {
    std::vector<std::string> missing;
    if (cell.kind == RunKind::Open) {
        // Opening promises versions as the player holds them.
        CBvVersionInfoPtrArray *current = nullptr, *upgrade = nullptr;
        if (rig.engine.GetVersionLists(current, upgrade) != ERR_OK || current == nullptr) {
            missing.push_back("no versions");
        } else {
            for (int index = 1; index <= 4; ++index) {
                const sim::DriveView drive = rig.Drive(1, ComponentSet::Tag(index));
                const Version held{drive.componentVersion[0], drive.componentVersion[1], drive.componentVersion[2]};
                if ((*current->ElementPtr(uint32_t(index - 1)))->ToText() != Text(held))
                    missing.push_back("component " + std::to_string(index) + ": a version the player does not hold");
            }
        }
    } else if (cell.kind == RunKind::Recovery) {
        if (rig.player.BootedImage() != rig.files.images[2]) missing.push_back("the player did not boot the image");
    } else {
        rig.scope.Pc().Time().AdvanceMs(kSettleMs);
        FirmwareProblems(rig, missing);
        if (KeepsData(cell.kind) && rig.DataArea() != dataBefore) missing.push_back("the data area changed");
        if (!KeepsData(cell.kind))
            for (const std::string& finding : rig.JudgeExportedDataDrive()) missing.push_back("the data drive: " + finding);
    }
    for (const std::string& m : missing) problems.push_back("reported success, but " + m);
}

// After a failure past the lock the unlock is attempted, and nothing holds the volume: no
// handle is left and another program can lock it. A player that left the bus during the run
// (unplugged, or reset by the run itself on the Windows 95 family) took its lock with it, and
// the unlock request fails on it, which leaves the handle on it to the next search (judged in
// RunAgainProblems).
void VolumeProblems(MatrixRig& rig, sim::OsPreset preset, size_t handlesBefore, bool playerLeft,
                    std::vector<std::string>& problems) {
    const std::vector<int> codes = TaskCodes(rig.progress.events);
    const bool lockPassed = codes.size() > 2 && codes[0] == 2 && codes[1] == 3;
    if (!lockPassed) return;
    if (codes.back() != 45 && codes.back() != 46) {
        std::string list;
        for (int c : codes) list += " " + std::to_string(c);
        problems.push_back("no unlock after the run: tasks" + list);
    }
    if (playerLeft) return;
    if (rig.scope.Pc().OpenHandleCount() != handlesBefore) problems.push_back("a handle was left open");
    if (!VolumeIsFree(preset, rig.PlayerLetter())) problems.push_back("the volume is still locked");
}

// The program run again, as a new process on the same PC: switched off and on first, the
// player comes up in recovery mode when the failed run left it unable to start, and the
// program goes through its recovery before the update. After a run that promised to keep the
// data area a person runs it and keeps it; after an update with format an installer runs it
// unattended with the format switch. Whether it went through recovery mode.
bool RunAgainProblems(MatrixRig& rig, const Cell& cell, const std::vector<uint8_t>& dataBefore,
                      std::vector<std::string>& problems) {
    rig.player.Unplug();
    rig.scope.Pc().Time().AdvanceMs(kSettleMs);
    if (!rig.player.IsRecoveryMode() && !CanStart(rig)) rig.player.EnterRecoveryMode();
    rig.player.Plug();
    rig.scope.Pc().Time().AdvanceMs(kSettleMs);
    rig.engine.ReleasePlayer();
    const bool recovery = rig.player.IsRecoveryMode();
    const bool keepData = KeepsData(cell.kind);

    std::remove(kRunAgainLog);
    {
        RunAgainUser user(rig.scope.Pc().Screen(), rig.scope.Pc().Time(), keepData);
        CBvUpdaterApp app;
        app.Run(std::wstring(keepData ? L"-exit" : L"-unattended -format") + kRunAgainLogSwitch);
        if (app.GetExitCode() != 0) problems.push_back("again: exit status " + std::to_string(app.GetExitCode()));
        for (const std::string& window : user.unanswered) problems.push_back("again: left unanswered: " + window);
        if (user.gaveUp) problems.push_back("again: given up on, still searching or waiting");
    }
    for (const std::string& problem : RunAgainLogProblems(rig.texts, ReadLogEntries(kRunAgainLog), recovery))
        problems.push_back(problem);

    rig.scope.Pc().Time().AdvanceMs(kSettleMs);
    FirmwareProblems(rig, problems);
    if (keepData && rig.DataArea() != dataBefore) problems.push_back("again: the data area changed");
    return recovery;
}

CellResult RunCell(sim::OsPreset preset, const Cell& cell) {
    CellResult result;
    std::vector<std::string>& problems = result.problems;
    MatrixRig rig(preset);
    const std::vector<uint8_t> dataBefore = rig.DataArea();
    size_t handlesBefore = 0;
    if (cell.kind != RunKind::Open && cell.kind != RunKind::Recovery) {
        if (rig.engine.OpenPlayer() != ERR_OK) problems.push_back("the player did not open");
        handlesBefore = rig.HandlesBesideTheTransport();
    }
    const uint32_t generation = rig.player.BusGeneration();

    const int32_t status = RunFaulted(rig, cell, problems);

    const bool playerLeft = rig.player.BusGeneration() != generation || rig.player.Presence() != sim::BusPresence::Disk;
    std::string error;
    rig.player.SetFaultPlan("", &error);
    result.status = status;
    result.playerLeft = playerLeft;
    if (status != ERR_OK) MessageProblems(rig, cell, status, problems);
    else if (!cell.mayPass) problems.push_back("the fault was reported as success");
    else SuccessProblems(rig, cell, dataBefore, problems);
    const bool update = cell.kind == RunKind::KeepData || cell.kind == RunKind::WithFormat || cell.kind == RunKind::Format;
    if (update) VolumeProblems(rig, preset, handlesBefore, playerLeft, problems);
    if (update && playerLeft) {
        // The same program searches again once the player is back: the handle on the player
        // that went away is closed, and the search holds only its own.
        rig.player.Plug();
        rig.scope.Pc().Time().AdvanceMs(kSettleMs);
        rig.engine.OpenPlayer();
        if (rig.HandlesBesideTheTransport() != handlesBefore) problems.push_back("the handle on the player that left is still open");
    }
    result.recovered = RunAgainProblems(rig, cell, dataBefore, problems);
    result.passed = problems.empty();
    return result;
}

// --------------------------------------------------------------------------- the matrix

struct Tally {
    size_t passed = 0, total = 0;
    size_t absorbed = 0;   // the run succeeded all the same (the player judged from its side)
    size_t recovered = 0;  // the run again went through recovery mode
};

class FaultMatrix : public ::testing::TestWithParam<sim::OsPreset> {
protected:
    static void TearDownTestSuite() {
        for (const auto& [preset, row] : s_rows) {
            std::printf("matrix: Windows %-5s", sim::PresetName(preset));
            Tally all;
            for (RunKind kind : kRunKinds) {
                const Tally t = row.tallies.count(kind) ? row.tallies.at(kind) : Tally{};
                std::printf("  %s %zu/%zu", RunKindName(kind), t.passed, t.total);
                all.passed += t.passed;
                all.total += t.total;
                all.absorbed += t.absorbed;
                all.recovered += t.recovered;
            }
            std::printf("  | all %zu/%zu (%zu succeeded all the same, %zu run again through recovery) in %.1f s\n",
                        all.passed, all.total, all.absorbed, all.recovered, row.seconds);
        }
        std::fflush(stdout);
    }

    struct Row {
        std::map<RunKind, Tally> tallies;
        double seconds = 0;
    };
    static std::map<sim::OsPreset, Row> s_rows;
};
std::map<sim::OsPreset, FaultMatrix::Row> FaultMatrix::s_rows;

TEST_P(FaultMatrix, EveryFaultOfEveryCommandIsReportedAndRecoveredFrom) {
    const auto started = std::chrono::steady_clock::now();
    const CleanRuns clean = TraceCleanRuns(GetParam());
    Row& row = s_rows[GetParam()];
    for (RunKind kind : kRunKinds) {
        const std::vector<Cell> cells = CellsOf(kind, clean);
        EXPECT_FALSE(cells.empty()) << RunKindName(kind) << ": the clean run sent nothing";
        Tally& tally = row.tallies[kind];
        for (const Cell& cell : cells) {
            const CellResult result = RunCell(GetParam(), cell);
            ++tally.total;
            if (result.status == ERR_OK) ++tally.absorbed;
            if (result.recovered) ++tally.recovered;
            if (result.passed)
                ++tally.passed;
            else
                ADD_FAILURE() << RunKindName(kind) << ", " << cell.label << " (" << cell.plan << "): "
                              << BvStatusName(result.status) << (result.playerLeft ? ", the player left the bus" : "")
                              << Join(result.problems);
        }
    }
    row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

INSTANTIATE_TEST_SUITE_P(Systems, FaultMatrix,
                         ::testing::Values(sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows2000,
                                           sim::OsPreset::kWindows98),
                         [](const ::testing::TestParamInfo<sim::OsPreset>& info) {
                             return std::string("Windows") + sim::PresetName(info.param);
                         });

}  // namespace
