/*
 * Runs start-up's recovery path against the simulated PC: open a player in recovery mode, send the
 * recovery image, then wait for the player to come back as a disk. ChunkCounter records the chunk
 * total and step sum that the engine reports to its progress object. PrintNewDrive compares the
 * logical-drive bitmask before and after the wait. Each stage prints "key: value" lines and
 * returns 1 at the first failure.
 */
#include "tools/bvprobe/recovery_probe.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/config_info.h"
#include "app/error_record.h"
#include "app/status.h"
#include "device/recovery_dev.h"
#include "engine/updater.h"
#include "platform/platform.h"
#include "ui/progress.h"

namespace bvprobe {

namespace {

// What the search dialog's bar would show: the chunk count and the steps it was told.
class ChunkCounter : public CBvProgress {
public:
    void SetTotalTasks(int) override {}
    // The engine gives the number of chunks as the task total; only the last call's value is kept.
    void BeginTask(int, int total) override { chunks = total; }
    // Adds up every advance, so a finished download should make steps reach the chunk count.
    void Step(int advance) override { steps += advance; }
    void StepTotal() override {}

    int chunks = 0;
    int steps = 0;
};

void PrintStatus(int32_t status) { std::printf("status: %s (%d)\n", BvStatusName(status), status); }

// As start-up waits for the player: every half second, for at most two minutes (virtual time).
void PrintNewDrive() {
    // Bit n of the mask stands for drive letter 'A' + n.
    const uint32_t before = platform::System().GetLogicalDrives();
    uint32_t now = before;
    // Stops as soon as the mask changes, or after 240 sleeps of 500 ms each.
    for (int waited = 0; now == before && waited < 120000; waited += 500) {
        platform::Clock().Sleep(500);
        now = platform::System().GetLogicalDrives();
    }
    // Only bits newly set count; a letter that went away in the meantime is ignored.
    const uint32_t added = now & ~before;
    // Only the lowest new letter is printed, even if several appeared.
    for (int letter = 0; letter < 26; ++letter) {
        if (added & (1u << letter)) {
            std::printf("new drive: %c\n", 'A' + letter);
            return;
        }
    }
    std::printf("new drive: none\n");
}

}  // namespace

int RunRecovery() {
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    int32_t status = engine.OpenRecoveryPlayer();
    const CBvRecoveryDev* device = engine.GetRecoveryDevice();
    // The name is printed only when a recovery device exists and has a name.
    if (device != nullptr && !device->GetDeviceName().empty()) {
        const std::wstring& name = device->GetDeviceName();  // ASCII
        std::printf("device: %s\n", std::string(name.begin(), name.end()).c_str());
    }
    if (status != ERR_OK) {
        PrintStatus(status);
        if (status == ERR_FILE_OPEN) {
            const uint8_t component = engine.GetErrorRecord()->GetComponentIndex();
            std::string file;
            config.GetComponentFileName(component, file);
            std::printf("failed component: %u %s\n", unsigned{component}, file.c_str());
        }
        // On a failed open, no download is tried.
        return 1;
    }
    ChunkCounter counter;
    status = engine.RecoveryDownload(counter);
    std::printf("chunks: %d\n", counter.chunks);
    std::printf("steps: %d\n", counter.steps);
    PrintStatus(status);
    if (status != ERR_OK) return 1;
    PrintNewDrive();
    return 0;
}

}  // namespace bvprobe
