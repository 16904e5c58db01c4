#pragma once
// An update run on a simulated PC with one emulated player, set up and judged from the
// player's side: the player's table and drive contents as it keeps them, the commands it
// received (the PC's trace), and its data drive exported with bvplayer and handed to the
// third-party FAT judges.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base_to_cmd_line_processor.h"
#include "app/log_writer.h"
#include "device/scsi_device.h"
#include "device/usb_msc_dev.h"
#include "firmware/version_ptr_array.h"
#include "tests/fixtures/fat_judges.h"
#include "tests/fixtures/player_rig.h"

namespace bvtest {

constexpr uint64_t K = 1024;
constexpr uint64_t M = 1024 * K;

// Image sizes of components 1 to 4; the wanted drives are these rounded up to 2048-byte sectors.
const std::vector<size_t> kImageSizes = {40000, 180000, 5000, 3000};
// Drives roomy enough to take the images as they are.
const std::vector<uint64_t> kRoomyDrives = {64 * K, 256 * K, 64 * K, 64 * K};

constexpr uint32_t kSystemSectorSize = 2048;
constexpr uint32_t kChunkSectors = 65536 / kSystemSectorSize;

// The standard layout numbers the boot manager's drive 0, the data drive 1 and components 2 to 4
// as drives 2 to 4.
inline uint8_t DriveNumberOf(int componentIndex) { return componentIndex == 1 ? 0 : static_cast<uint8_t>(componentIndex); }

// Chunks of at most 64 KiB that a system drive of `bytes` is written and read in.
inline uint32_t ChunksOf(uint64_t bytes) {
    const uint64_t sectors = (bytes + kSystemSectorSize - 1) / kSystemSectorSize;
    return static_cast<uint32_t>((sectors + kChunkSectors - 1) / kChunkSectors);
}

inline std::string TestName(const std::string& prefix) {
    std::string name = prefix + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

class Fat16CommandLine : public CBvBaseToCmdLineProcessor {
public:
    bool IsFat16Requested() const override { return true; }
};

class RecordingLog : public CBvLogWriter {
public:
    int32_t WriteLine(const std::wstring& text) override {
        lines.push_back(text);
        return 0;
    }
    std::vector<std::wstring> lines;
};

using Event = RecordingProgress::Event;

inline void Append(std::vector<Event>& events, const std::vector<Event>& more) {
    events.insert(events.end(), more.begin(), more.end());
}
inline void AppendSteps(std::vector<Event>& events, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) events.push_back(RecordingProgress::Steps(1));
}

// The tasks and steps of the lock, of the unlock, and of the download with the given chunks
// per component, as the progress sink sees them.
inline std::vector<Event> LockEvents() {
    return {RecordingProgress::Task(2, 1), RecordingProgress::Steps(1), RecordingProgress::Task(3, 1),
            RecordingProgress::Steps(1)};
}
inline std::vector<Event> UnlockEvents() {
    return {RecordingProgress::Task(45, 1), RecordingProgress::Steps(1), RecordingProgress::Task(46, 1),
            RecordingProgress::Steps(1)};
}
// Every component erased and written, in chunks as given, then all of them read back.
inline std::vector<Event> DownloadEvents(const std::vector<uint32_t>& chunks) {
    std::vector<Event> events = {RecordingProgress::Steps(1)};  // the table, read again
    uint32_t total = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        Append(events, {RecordingProgress::Task(7 + int(i), 1), RecordingProgress::Steps(1),
                        RecordingProgress::Task(18 + int(i), int(chunks[i]))});
        AppendSteps(events, chunks[i]);
        total += chunks[i];
    }
    events.push_back(RecordingProgress::Task(5, int(total)));
    AppendSteps(events, total);
    return events;
}

// The task codes only, in order.
inline std::vector<int> TaskCodes(const std::vector<Event>& events) {
    std::vector<int> codes;
    for (const Event& e : events)
        if (e.kind == 'T') codes.push_back(e.a);
    return codes;
}

struct RunRig : PlayerRig {
    static sim::PlayerConfig Config(uint64_t capacity, uint32_t dataSectorSize) {
        sim::PlayerConfig config;
        config.capacityBytes = capacity;
        config.dataSectorSize = dataSectorSize;
        return config;
    }

    RunRig(sim::OsPreset preset, uint64_t capacity = 32 * M, uint32_t dataSectorSize = 512)
        : PlayerRig(preset, TestName("run"), Config(capacity, dataSectorSize)) {
        files.Write(kImageSizes);
    }

    // The standard layout with the given system drive sizes, versions 0.9.n / n.9.0 on every
    // system drive (or the files' own), and every drive filled with a pattern of its own.
    void PrepareOldPlayer(const std::vector<uint64_t>& systemSizes, bool filesVersions = false) {
        ASSERT_TRUE(Allocate(player, StandardLayout(systemSizes)));
        for (int index = 1; index <= 4; ++index) {
            const uint8_t number = DriveNumberOf(index);
            const Version p = filesVersions ? ComponentSet::Product(index) : Version{0, 9, number};
            const Version c = filesVersions ? ComponentSet::Component(index) : Version{number, 9, 0};
            ASSERT_TRUE(SetDriveVersion(player, number, 8, p.major, p.minor, p.revision));
            ASSERT_TRUE(SetDriveVersion(player, number, 7, c.major, c.minor, c.revision));
            FillSystemDrive(number, systemSizes[index - 1]);
        }
        FillDataDrive();
    }

    // Old contents: a pattern the images never hold.
    void FillSystemDrive(uint8_t number, uint64_t bytes) {
        std::vector<uint8_t> data(bytes, 0x5A);
        const uint32_t sectors = static_cast<uint32_t>(bytes / kSystemSectorSize);
        const auto result = RawCommand(player,
                                       {0xC1, 0x23, number, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(sectors >> 24),
                                        uint8_t(sectors >> 16), uint8_t(sectors >> 8), uint8_t(sectors), 0},
                                       sim::DataDirection::Out, data.data(), static_cast<uint32_t>(data.size()));
        ASSERT_EQ(result.outcome, sim::ScsiOutcome::Good);
    }

    // The user's files, as far as the test is concerned: sectors at the start, the middle and
    // the end of the data drive.
    void FillDataDrive() {
        const sim::DriveView data = Drive(0, 0x0A);
        const uint32_t last = static_cast<uint32_t>(data.sizeBytes / data.sectorSize - 1);
        for (uint32_t lba : {0u, 1u, 63u, last / 2, last}) {
            std::vector<uint8_t> sector(data.sectorSize, static_cast<uint8_t>(lba * 13 + 1));
            const auto result = RawCommand(player,
                                           {0x2A, 0, uint8_t(lba >> 24), uint8_t(lba >> 16), uint8_t(lba >> 8),
                                            uint8_t(lba), 0, 0, 1, 0},
                                           sim::DataDirection::Out, sector.data(), data.sectorSize);
            ASSERT_EQ(result.outcome, sim::ScsiOutcome::Good);
        }
    }

    // The player's drive of that type and tag as it keeps it; number 0xFF if there is none.
    sim::DriveView Drive(uint8_t type, uint8_t tag) const {
        for (const sim::DriveView& d : player.Drives())
            if (d.type == type && d.tag == tag) return d;
        sim::DriveView none;
        none.number = 0xFF;
        return none;
    }

    // The handles the PC holds open, apart from the transport's own on the player (after
    // OpenPlayer the NT transport keeps the volume open for its commands).
    size_t HandlesBesideTheTransport() {
        const CBvScsiDevice* transport = engine.GetDevice() ? engine.GetDevice()->GetTransport() : nullptr;
        return scope.Pc().OpenHandleCount() - (transport && transport->IsOpen() ? 1 : 0);
    }

    std::vector<uint8_t> DriveBytes(const sim::DriveView& drive, uint64_t length = UINT64_MAX) const {
        std::vector<uint8_t> bytes(static_cast<size_t>(std::min(length, drive.sizeBytes)));
        EXPECT_TRUE(player.ReadDrive(drive.number, 0, bytes.data(), bytes.size()));
        return bytes;
    }

    // Every system drive holds its component's image and 0xFF to its end, and the versions of
    // the component's file, on the player and in the engine's lists.
    void ExpectComponentsWritten() const {
        for (int index = 1; index <= 4; ++index) {
            SCOPED_TRACE("component " + std::to_string(index));
            const sim::DriveView drive = Drive(1, ComponentSet::Tag(index));
            ASSERT_NE(drive.number, 0xFF);
            const std::vector<uint8_t> bytes = DriveBytes(drive);
            const std::vector<uint8_t>& image = files.images[index];
            ASSERT_GE(bytes.size(), image.size());
            EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin())) << "image differs";
            EXPECT_TRUE(std::all_of(bytes.begin() + long(image.size()), bytes.end(), [](uint8_t b) { return b == 0xFF; }))
                << "padding is not 0xFF";
            const Version p = ComponentSet::Product(index), c = ComponentSet::Component(index);
            EXPECT_EQ(std::vector<uint16_t>(drive.productVersion, drive.productVersion + 3),
                      (std::vector<uint16_t>{p.major, p.minor, p.revision}));
            EXPECT_EQ(std::vector<uint16_t>(drive.componentVersion, drive.componentVersion + 3),
                      (std::vector<uint16_t>{c.major, c.minor, c.revision}));
        }
        CBvVersionInfoPtrArray *current = nullptr, *upgrade = nullptr;
        ASSERT_EQ(const_cast<CBvUpdater&>(engine).GetVersionLists(current, upgrade), ERR_OK);
        ASSERT_NE(current, nullptr);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ((*current->ElementPtr(i))->ToText(), Text(ComponentSet::Component(int(i) + 1))) << i;
    }

    // The data drive exported with `bvplayer export-data` and judged; what the judges found.
    std::vector<std::string> JudgeExportedDataDrive(std::string* fatType = nullptr) {
        const std::string image = TestName("data") + ".img", saved = TestName("player") + ".bvp";
        std::string error;
        if (!player.Save(saved, &error)) return {"cannot save the player: " + error};
        const ShellRun exported = Shell(std::string(BVPLAYER) + " export-data " + saved + " " + image);
        std::remove(saved.c_str());
        if (!exported.Ok()) return {"bvplayer export-data: " + exported.output};
        const sim::DriveView data = Drive(0, 0x0A);
        FatDiskJudge judge(image, data.sectorSize, data.sizeBytes / data.sectorSize);
        std::vector<std::string> failures = judge.Judge();
        if (fatType) *fatType = judge.FatType();
        std::remove(image.c_str());
        return failures;
    }
};

}  // namespace bvtest
