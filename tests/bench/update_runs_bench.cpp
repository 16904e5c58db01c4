// Whole update runs on the simulated Windows XP through the NT transport, with a 32 GiB
// emulated player and component files made with bvpack (the resource image 64 MiB): each run
// repeated, with the image bytes written and verified per second beside a memcpy of as many
// bytes in 64 KiB pieces measured in the same run, the format's time, the time OpenPlayer takes
// (it loads every component file) and the peak memory. Prints figures; nothing is asserted.
//   bench_update_runs [RUNS]          (at least 5 runs of each update; 5 by default)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config_info.h"
#include "device/usb_msc_dev.h"
#include "drives/system_drive.h"
#include "engine/updater.h"
#include "sim/pc/sim_pc.h"
#include "ui/progress.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kPlayerBytes = 32ull * 1024 * kMiB;
constexpr uint64_t kResourceImageBytes = 64 * kMiB;
constexpr size_t kPiece = 64 * 1024;
constexpr int kFormatTask = 28;  // the data drive's erase, the format right after it
constexpr int kUnlockTask = 45;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Counts nothing but notes when the format begins and ends.
class TimingProgress : public CBvProgress {
public:
    void SetTotalTasks(int) override {}
    void BeginTask(int code, int) override {
        if (code == kFormatTask) formatStart = Clock::now();
        if (code == kUnlockTask) formatEnd = Clock::now();
    }
    void Step(int) override {}
    void StepTotal() override {}
    Clock::time_point formatStart, formatEnd;
};

bool Run(const std::string& command) {
    if (std::system(command.c_str()) == 0) return true;
    std::fprintf(stderr, "bench_update_runs: failed: %s\n", command.c_str());
    return false;
}

// The demo files, with the resource image replaced by one of 64 MiB, all made with bvpack.
bool MakeComponentFiles(const std::string& dir) {
    std::filesystem::create_directories(dir);
    if (!Run(std::string(BVPACK) + " demo " + dir)) return false;
    const std::string image = dir + "/resource.img";
    {
        // Written a piece at a time: the bench's own buffers stay out of the peak it reports.
        std::ofstream out(image, std::ios::binary);
        std::vector<uint8_t> piece(kPiece);
        uint32_t x = 0x12345678;
        for (uint64_t done = 0; done < kResourceImageBytes; done += kPiece) {
            for (uint8_t& b : piece) {
                x = x * 1664525u + 1013904223u;
                b = static_cast<uint8_t>(x >> 24);
            }
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        }
        if (!out) return false;
    }
    const bool made = Run(std::string(BVPACK) + " make --product 9.9.9 --component 4.4.4 " + image + " " + dir +
                          "/resource.bin");
    std::filesystem::remove(image);
    return made;
}

// What a run moves: every system drive written whole, then read back whole.
uint64_t DriveBytes(CBvUpdater& engine) {
    uint64_t bytes = 0;
    for (uint8_t i = 0; i < engine.GetDevice()->GetSystemDriveCount(); ++i)
        bytes += engine.GetDevice()->GetSystemDrive(i)->GetActualEntry().sizeInBytes;
    return bytes;
}

// memcpy of `bytes` in 64 KiB pieces between two buffers as large as the resource image, so
// that the caches do not flatter it. Measured after the runs, whose peak memory is taken first.
double MemcpySeconds(uint64_t bytes) {
    static std::vector<uint8_t> from(kResourceImageBytes, 1), to(kResourceImageBytes);
    const auto start = Clock::now();
    size_t at = 0;
    for (uint64_t done = 0; done < bytes; done += kPiece) {
        std::memcpy(to.data() + at, from.data() + at, kPiece);
        at = (at + kPiece) % kResourceImageBytes;
    }
    const double seconds = Seconds(Clock::now() - start);
    volatile uint8_t sink = to[bytes % kResourceImageBytes];
    (void)sink;
    return seconds;
}

struct Figures {
    std::vector<double> seconds, memcpySeconds, formatSeconds;
    uint64_t bytes = 0;
};

uint64_t FolderBytes(const std::filesystem::path& dir) {
    uint64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) bytes += entry.file_size();
    return bytes;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Print(const char* name, const Figures& f) {
    const double mb = f.bytes / 1e6;
    std::printf("%s: %zu runs, %.1f MB written and verified per run\n", name, f.seconds.size(), mb);
    std::printf("  run time         min %8.3f s   median %8.3f s\n", Min(f.seconds), Median(f.seconds));
    std::printf("  image bytes      max %8.0f MB/s median %8.0f MB/s\n", mb / Min(f.seconds), mb / Median(f.seconds));
    std::printf("  memcpy, 64 KiB   max %8.0f MB/s median %8.0f MB/s\n", mb / Min(f.memcpySeconds),
                mb / Median(f.memcpySeconds));
    std::vector<double> ratios;
    for (size_t i = 0; i < f.seconds.size(); ++i) ratios.push_back(f.memcpySeconds[i] / f.seconds[i]);
    std::printf("  update / memcpy  max %8.3f     median %8.3f     (target at least 0.10)\n",
                *std::max_element(ratios.begin(), ratios.end()), Median(ratios));
    if (!f.formatSeconds.empty())
        std::printf("  format           min %8.3f s   median %8.3f s   (target under 1 s)\n", Min(f.formatSeconds),
                    Median(f.formatSeconds));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_update_runs";
    std::filesystem::remove_all(dir);
    if (!MakeComponentFiles(dir.string())) return 1;
    std::filesystem::current_path(dir);

    sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
    sim::PlayerConfig playerConfig;
    playerConfig.capacityBytes = kPlayerBytes;
    scope.Pc().AddPlayer(playerConfig);
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    TimingProgress progress;
    engine.SetProgress(&progress);

    std::printf("simulated Windows XP, NT transport, 32 GiB player, resource image of %llu MiB\n",
                static_cast<unsigned long long>(kResourceImageBytes / kMiB));
    Figures withFormat, keepData;
    std::vector<double> openSeconds;
    for (int i = 0; i < runs; ++i) {
        // A new player has no table yet: the first open asks for the format.
        const int32_t opened = engine.OpenPlayer();
        if (opened != ERR_OK && opened != ERR_FORMAT_NEEDED) return std::printf("OpenPlayer: %d\n", opened), 1;
        const auto start = Clock::now();
        const int32_t status = engine.UpdateWithFormat();
        withFormat.seconds.push_back(Seconds(Clock::now() - start));
        if (status != ERR_OK) return std::printf("UpdateWithFormat: %d\n", status), 1;
        withFormat.formatSeconds.push_back(Seconds(progress.formatEnd - progress.formatStart));
        if (engine.OpenPlayer() != ERR_OK) return 1;
        withFormat.bytes = 2 * DriveBytes(engine);
    }
    for (int i = 0; i < runs; ++i) {
        const auto opening = Clock::now();
        if (engine.OpenPlayer() != ERR_OK) return 1;
        openSeconds.push_back(Seconds(Clock::now() - opening));
        keepData.bytes = 2 * DriveBytes(engine);
        const auto start = Clock::now();
        const int32_t status = engine.UpdateKeepData();
        keepData.seconds.push_back(Seconds(Clock::now() - start));
        if (status != ERR_OK) return std::printf("UpdateKeepData: %d\n", status), 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    for (int i = 0; i < runs; ++i) {
        withFormat.memcpySeconds.push_back(MemcpySeconds(withFormat.bytes));
        keepData.memcpySeconds.push_back(MemcpySeconds(keepData.bytes));
    }
    Print("UpdateWithFormat", withFormat);
    Print("UpdateKeepData", keepData);
    const double fileMb = FolderBytes(dir) / 1e6;
    std::printf("OpenPlayer, loading %.1f MB of component files: min %.3f s median %.3f s (%.0f MB/s median)\n",
                fileMb, Min(openSeconds), Median(openSeconds), fileMb / Median(openSeconds));
    std::printf("peak memory of the runs (max RSS): %.1f MB (target under 200 MB)\n", usage.ru_maxrss / 1024.0);
    std::filesystem::current_path(dir.parent_path());
    std::filesystem::remove_all(dir);
    return 0;
}
