// Formats disk images of many sizes with fatimage and hands them to the third-party judges
// (tests/fixtures/fat_judges.h): sfdisk, fsck.fat, mtools, 7-Zip, fatcat and fusefat, and the
// raw bytes they do not look at. Here only what fatimage itself tells is checked: its printed
// layout adds up, the type it names is the one the judges find, and a type change is explained.
#define _FILE_OFFSET_BITS 64

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/fat_judges.h"

using bvtest::Shell;
using bvtest::ShellRun;

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

struct Case {
    uint64_t sectors;
    uint32_t sectorSize;
    bool fat16;
};

std::string Describe(const Case& c) {
    std::ostringstream s;
    s << c.sectors << " sectors of " << c.sectorSize << (c.fat16 ? " --fat16" : "");
    return s.str();
}

uint64_t FileSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    fseeko(f, 0, SEEK_END);
    uint64_t size = static_cast<uint64_t>(ftello(f));
    std::fclose(f);
    return size;
}

std::map<std::string, std::string> ParseLayout(const std::string& text) {
    std::map<std::string, std::string> layout;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t colon = line.find(": ");
        if (colon != std::string::npos) layout[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return layout;
}

class Checker {
public:
    Checker(std::string fatimage, const Case& c) : m_fatimage(std::move(fatimage)), m_case(c) {}

    std::vector<std::string> Check();

private:
    void Expect(bool condition, const std::string& what) {
        if (!condition) m_failures.push_back(what);
    }
    void CheckTypeChange(const std::string& change);

    const std::string m_fatimage;
    const Case m_case;
    const std::string m_image = "peer.img";
    std::vector<std::string> m_failures;
    std::string m_fatType;
};

std::vector<std::string> Checker::Check() {
    std::string command = m_fatimage + (m_case.fat16 ? " --fat16" : "") + " --sector-size " +
                          std::to_string(m_case.sectorSize) + " " + std::to_string(m_case.sectors) +
                          " " + m_image;
    ShellRun made = Shell(command);
    if (!made.Ok()) {
        m_failures.push_back("fatimage failed: " + made.output);
        return m_failures;
    }
    auto layout = ParseLayout(made.output);
    const uint64_t start = std::strtoull(layout["volume start"].c_str(), nullptr, 10);
    const uint64_t volume = std::strtoull(layout["volume sectors"].c_str(), nullptr, 10);
    const uint64_t spt = std::strtoull(layout["sectors per track"].c_str(), nullptr, 10);
    const uint64_t geometry = std::strtoull(layout["geometry sectors"].c_str(), nullptr, 10);
    const uint64_t leftover = std::strtoull(layout["leftover sectors"].c_str(), nullptr, 10);
    m_fatType = layout["fat type"];
    Expect(start == spt && start + volume == geometry && geometry + leftover == m_case.sectors,
           "printed layout does not add up: " + made.output);
    Expect(FileSize(m_image) == m_case.sectors * m_case.sectorSize, "image size");
    CheckTypeChange(layout["fat type change"]);

    bvtest::FatDiskJudge judge(m_image, m_case.sectorSize, m_case.sectors);
    for (const std::string& finding : judge.Judge()) m_failures.push_back(finding);
    Expect(judge.PartitionStart() == start && judge.PartitionSectors() == volume,
           "the master boot record's partition is not the printed volume");
    Expect(judge.FatType().empty() || judge.FatType() == m_fatType,
           "printed " + m_fatType + ", the cluster count makes " + judge.FatType());
    std::remove(m_image.c_str());
    return m_failures;
}

// The type asked for (FAT16 by the option, else by the disk's size in bytes) is taken, or
// fatimage says why not.
void Checker::CheckTypeChange(const std::string& change) {
    const uint64_t bytes = m_case.sectors * m_case.sectorSize;
    const std::string wanted = m_case.fat16 ? "FAT16" : bytes <= 4 * kMiB ? "FAT12"
                               : bytes <= 32 * kMiB                   ? "FAT16"
                                                                      : "FAT32";
    if (m_fatType == wanted) {
        Expect(change.empty(), "a type change printed for the wanted type: " + change);
        return;
    }
    // The type names order as the types do: a smaller type means too few clusters.
    const std::string why = m_fatType < wanted ? "fewer than " : "more than ";
    Expect(change.rfind(wanted + " not taken: " + why, 0) == 0,
           m_fatType + " instead of " + wanted + ", change printed: '" + change + "'");
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    auto withAndWithoutFat16 = [&](const std::set<uint64_t>& sizes, uint32_t sectorSize) {
        for (uint64_t n : sizes)
            for (bool fat16 : {false, true}) cases.push_back({n, sectorSize, fat16});
    };
    auto aroundIt = [](std::set<uint64_t>& sizes, uint64_t n) {
        sizes.insert(n - 1);
        sizes.insert(n);
        sizes.insert(n + 1);
    };
    const uint64_t kGiB = 1024 * kMiB;

    std::set<uint64_t> sizes;
    // Rows of the cluster-size tables.
    for (uint64_t n : {8400ull, 65536ull, 131072ull, 262144ull, 524288ull, 1048576ull, 2097152ull,
                       4194304ull, 66600ull, 532480ull, 16777216ull, 33554432ull, 67108864ull})
        aroundIt(sizes, n);
    // FAT type thresholds (4 MiB, 32 MiB) and the end of the geometry search.
    aroundIt(sizes, 4 * kMiB / 512);
    aroundIt(sizes, 32 * kMiB / 512);
    aroundIt(sizes, 1024ull * 256 * 63);
    // Powers of two from 1 MiB to 64 GiB, and 4 GiB either side.
    for (uint64_t bytes = kMiB; bytes <= 64 * kGiB; bytes *= 2) sizes.insert(bytes / 512);
    aroundIt(sizes, 4 * kGiB / 512);
    // The smallest disk that must format: 64 KiB.
    sizes.insert(128);
    // Sizes where the FAT size formula alone leaves a FAT one entry short.
    sizes.insert(8866);
    sizes.insert(200160);
    // FAT16 with 1-sector clusters would have 4087 (4164) and 4085 (4175) clusters here.
    aroundIt(sizes, 4164);
    aroundIt(sizes, 4175);
    withAndWithoutFat16(sizes, 512);
    // The largest, 2 TiB, is FAT32 either way; once is enough (fsck.fat takes seconds on it).
    cases.push_back({4294967296ull, 512, false});

    // Larger sectors: the rows of the FAT16 table and the first rows of the FAT32 table (they
    // count sectors), the type thresholds in bytes, and 2 GiB, where FAT16's largest clusters
    // run out.
    for (uint32_t sectorSize : {1024u, 2048u, 4096u}) {
        std::set<uint64_t> large;
        for (uint64_t n : {8400ull, 65536ull, 131072ull, 262144ull, 524288ull, 1048576ull,
                           2097152ull, 4194304ull, 66600ull, 532480ull})
            aroundIt(large, n);
        for (uint64_t bytes : {4 * kMiB, 32 * kMiB, 2 * kGiB}) aroundIt(large, bytes / sectorSize);
        withAndWithoutFat16(large, sectorSize);
    }
    // FAT16 with 1-sector clusters would have 4085 (1024: 4173, 4174, 4187) or 4087 (1024:
    // 4183; 2048: 4152, 4153, 4171) clusters here.
    std::set<uint64_t> limits1024, limits2048;
    for (uint64_t n : {4173ull, 4174ull, 4183ull, 4187ull}) aroundIt(limits1024, n);
    for (uint64_t n : {4152ull, 4153ull, 4171ull}) aroundIt(limits2048, n);
    withAndWithoutFat16(limits1024, 1024);
    withAndWithoutFat16(limits2048, 2048);
    // 11 GiB of 4 KiB sectors with the FAT16 option: too large for FAT16.
    cases.push_back({2929569, 4096, true});
    return cases;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: peer_fat FATIMAGE\n");
        return 2;
    }
    const std::string missing = bvtest::MissingFatJudges();
    if (!missing.empty()) {
        std::fprintf(stderr, "peer_fat: missing %s (packages dosfstools, fdisk, mtools, 7zip, fatcat, fusefat)\n",
                     missing.c_str());
        return 1;
    }
    auto begin = std::chrono::steady_clock::now();
    const std::vector<Case> cases = Cases();
    size_t failed = 0;
    for (const Case& c : cases) {
        std::vector<std::string> failures = Checker(argv[1], c).Check();
        if (failures.empty()) continue;
        ++failed;
        std::printf("FAIL %s\n", Describe(c).c_str());
        for (const std::string& f : failures) std::printf("  %s\n", f.c_str());
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("peer_fat: %zu disk sizes checked, %zu failures (%.1f s)%s\n", cases.size(),
                failed, seconds, bvtest::CanMountFuse() ? "" : "; fusefat not run: /dev/fuse not writable");
    return failed ? 1 : 0;
}
