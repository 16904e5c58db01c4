#pragma once
// The cells of the fault matrix, enumerated from what a clean run sent: for each command of a
// phase the faults of the emulated player's plan that apply to it, each as a plan that hits
// that one command, and for each recovery write its three faults.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fixtures/player_rig.h"

namespace bvtest {

enum class RunKind { Open, KeepData, WithFormat, Format, Recovery };
constexpr RunKind kRunKinds[] = {RunKind::Open, RunKind::KeepData, RunKind::WithFormat, RunKind::Format,
                                 RunKind::Recovery};

inline const char* RunKindName(RunKind kind) {
    switch (kind) {
    case RunKind::Open: return "open";
    case RunKind::KeepData: return "keep data";
    case RunKind::WithFormat: return "with format";
    case RunKind::Format: return "format";
    case RunKind::Recovery: return "recovery";
    }
    return "?";
}

// The update runs promise to keep the data area; so does everything that only opens the player
// or brings it back from recovery mode, since the next run there keeps it too.
inline bool KeepsData(RunKind kind) { return kind != RunKind::WithFormat && kind != RunKind::Format; }

enum class Fault { DeviceCode, Transport, Unplug, Delay, Flip, RecoveryShort, RecoveryLate, RecoveryNever };

struct Cell {
    RunKind kind;
    Fault fault;
    std::string plan;
    std::string label;       // the command (or write) and the fault, for a person to read
    uint16_t deviceCode = 0;  // Fault::DeviceCode
    // The run may still succeed: the fault hit the versions read back for the dialogs after
    // the writes (a run does without them) or a request of the disk driver's own, or the
    // player left the bus after a command that went well (the rest of the run tells). The
    // player is then judged from its side.
    bool mayPass = false;
};

// Device codes the cells take in turn: known ones of every group, and one no text names.
constexpr uint16_t kCellDeviceCodes[] = {0x0501, 0x0502, 0x0601, 0x0702, 0x0812, 0x0999};

// Past the pass-through request's 120 seconds.
constexpr uint32_t kDelayPastTimeOutMs = 125000;
// Past the recovery device's wait of one second for a write.
constexpr uint32_t kLateRecoveryWriteMs = 1500;

// Vendor commands that carry a drive number in CDB byte 2.
inline bool CarriesDrive(const TracedCommand& c) {
    if (c.cdb.size() != 16 || (c.cdb[0] != 0xC0 && c.cdb[0] != 0xC1)) return false;
    const uint8_t fn = c.cdb[1];
    return fn == 0x12 || fn == 0x13 || fn == 0x20 || fn == 0x23 || fn == 0x2F;
}
inline bool IsVendor(const TracedCommand& c) { return c.cdb.size() == 16 && (c.cdb[0] == 0xC0 || c.cdb[0] == 0xC1); }

// The plan words that pick out exactly commands[at] among the commands of its phase.
inline std::string MatchWords(const std::vector<TracedCommand>& commands, size_t at) {
    auto sameKind = [](const TracedCommand& a, const TracedCommand& b) {
        if (a.cdb.empty() || b.cdb.empty() || a.cdb[0] != b.cdb[0]) return false;
        if (IsVendor(a) != IsVendor(b)) return false;
        if (IsVendor(a) && a.cdb[1] != b.cdb[1]) return false;
        return !CarriesDrive(a) || a.cdb[2] == b.cdb[2];
    };
    uint32_t nth = 0;
    for (size_t i = 0; i <= at; ++i)
        if (sameKind(commands[i], commands[at])) ++nth;
    const TracedCommand& c = commands[at];
    char words[96];
    if (CarriesDrive(c))
        std::snprintf(words, sizeof words, "op=0x%02X fn=0x%02X drive=%u nth=%u", c.cdb[0], c.cdb[1], c.cdb[2], nth);
    else if (IsVendor(c))
        std::snprintf(words, sizeof words, "op=0x%02X fn=0x%02X nth=%u", c.cdb[0], c.cdb[1], nth);
    else
        std::snprintf(words, sizeof words, "op=0x%02X nth=%u", c.cdb[0], nth);
    return words;
}

// A sector range a command addressed: the data drive's (READ/WRITE(10)) or a system drive's
// (vendor sector read and write); drive -1 for the data drive.
struct SectorRange {
    int drive = -1;
    uint64_t first = 0, count = 0;
    bool Overlaps(const SectorRange& other) const {
        return drive == other.drive && first < other.first + other.count && other.first < first + count;
    }
};
inline bool RangeOf(const TracedCommand& c, bool write, SectorRange* range) {
    if (c.cdb.size() == 10 && c.cdb[0] == (write ? 0x2A : 0x28)) {
        *range = {-1, c.Be(2, 4), c.Be(7, 2)};
        return true;
    }
    if (IsVendor(c) && c.cdb[0] == (write ? 0xC1 : 0xC0) && c.cdb[1] == (write ? 0x23 : 0x13)) {
        *range = {c.cdb[2], c.Be(3, 8), c.Be(11, 4)};
        return true;
    }
    return false;
}

// A read-back: a read of what the run wrote, to compare it. The system drives are read back
// after all of them were written; the data drive's sectors right after their write. Gives the
// offset of a byte of the read's data to flip.
inline bool IsReadBack(const std::vector<TracedCommand>& commands, size_t at, uint32_t* byte) {
    SectorRange read, written;
    if (!RangeOf(commands[at], false, &read) || read.count == 0 || commands[at].length == 0) return false;
    bool readBack = false;
    if (read.drive < 0) {
        readBack = at > 0 && RangeOf(commands[at - 1], true, &written) && written.first == read.first &&
                   written.count == read.count;
    } else {
        for (size_t i = 0; i < at && !readBack; ++i)
            readBack = RangeOf(commands[i], true, &written) && written.Overlaps(read);
    }
    // A byte further into the data each time, so that cells do not all hit byte 0.
    *byte = static_cast<uint32_t>((at * 131) % commands[at].length);
    return readBack;
}

// A sector write of the data drive that is read back at once, or that read.
inline bool IsVerifiedTransfer(const std::vector<TracedCommand>& commands, size_t at) {
    uint32_t byte = 0;
    return IsReadBack(commands, at, &byte) || (at + 1 < commands.size() && IsReadBack(commands, at + 1, &byte));
}

inline std::string CommandLabel(const TracedCommand& c, size_t index) {
    char label[96];
    std::snprintf(label, sizeof label, "#%zu %s %02X", index, c.path.c_str(), c.cdb.empty() ? 0 : c.cdb[0]);
    std::string text = label;
    if (IsVendor(c)) {
        std::snprintf(label, sizeof label, " %02X", c.cdb[1]);
        text += label;
    }
    if (CarriesDrive(c)) text += " drive " + std::to_string(c.cdb[2]);
    return text;
}

// The versions read back after the components were written (drive information types 7, 8).
inline bool IsVersionReadBack(const std::vector<TracedCommand>& commands, size_t at) {
    if (!commands[at].Is(0xC0, 0x12) || commands[at].cdb.size() < 4 ||
        (commands[at].cdb[3] != 7 && commands[at].cdb[3] != 8))
        return false;
    for (size_t i = 0; i < at; ++i)
        if (commands[i].Is(0xC1, 0x23)) return true;
    return false;
}

// Every fault that applies to every command of a run from `from` on (the plan counts the
// run's commands from its start). The pass-through request is the one path with a time-out
// (ASPI and the disk driver's own requests wait as long as it takes).
inline std::vector<Cell> CommandCells(RunKind kind, const std::vector<TracedCommand>& commands, size_t from = 0) {
    std::vector<Cell> cells;
    size_t codeTurn = 0;
    for (size_t at = from; at < commands.size(); ++at) {
        const TracedCommand& c = commands[at];
        const std::string match = MatchWords(commands, at), label = CommandLabel(c, at);
        const uint16_t code = kCellDeviceCodes[codeTurn++ % (sizeof kCellDeviceCodes / sizeof kCellDeviceCodes[0])];
        char codeText[16];
        std::snprintf(codeText, sizeof codeText, "0x%04X", code);
        // The disk driver's own requests (the partition lookup when a volume is opened, the
        // drive layout requests) are Windows' business: it may do without one that fails.
        const bool windowsOwn = c.path == "disk" && !IsVerifiedTransfer(commands, at);
        const bool mayPass = IsVersionReadBack(commands, at) || windowsOwn;
        cells.push_back({kind, Fault::DeviceCode, "fail " + match + " code=" + codeText, label + ": device code " + codeText,
                         code, mayPass});
        cells.push_back({kind, Fault::Transport, "fail " + match + " transport", label + ": transport failure", 0, mayPass});
        cells.push_back({kind, Fault::Unplug, "unplug " + match, label + ": unplugged after it", 0, true});
        if (c.path == "pass-through")
            cells.push_back({kind, Fault::Delay, "delay " + match + " ms=" + std::to_string(kDelayPastTimeOutMs),
                             label + ": past the time-out", 0, mayPass});
        uint32_t byte = 0;
        if (IsReadBack(commands, at, &byte))
            cells.push_back({kind, Fault::Flip, "flip " + match + " byte=" + std::to_string(byte) + " bit=" + std::to_string(at % 8),
                             label + ": bit flipped in byte " + std::to_string(byte)});
    }
    return cells;
}

// The three faults of every write of the recovery download, given the writes' lengths.
inline std::vector<Cell> RecoveryCells(const std::vector<uint32_t>& writeLengths) {
    std::vector<Cell> cells;
    for (size_t i = 0; i < writeLengths.size(); ++i) {
        const std::string nth = "nth=" + std::to_string(i + 1);
        const std::string label = "write " + std::to_string(i + 1) + " of " + std::to_string(writeLengths.size());
        const uint32_t shortBy = writeLengths[i] / 2;
        cells.push_back({RunKind::Recovery, Fault::RecoveryShort, "recovery " + nth + " short=" + std::to_string(shortBy),
                         label + ": " + std::to_string(shortBy) + " bytes accepted"});
        cells.push_back({RunKind::Recovery, Fault::RecoveryLate,
                         "recovery " + nth + " late=" + std::to_string(kLateRecoveryWriteMs), label + ": completes late"});
        cells.push_back({RunKind::Recovery, Fault::RecoveryNever, "recovery " + nth + " never", label + ": never completes"});
    }
    return cells;
}

}  // namespace bvtest
