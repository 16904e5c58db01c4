#include "tools/bvpack/demo_files.h"

#include <filesystem>
#include <system_error>

#include "app/config_info.h"
#include "tools/bvpack/pack_file.h"

namespace {

std::vector<uint8_t> DemoImage(uint32_t size, uint32_t seed) {
    std::vector<uint8_t> image(size);
    uint32_t state = 0x9E3779B9u ^ (seed * 0x85EBCA6Bu);
    for (uint8_t& byte : image) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return image;
}

}  // namespace

bool WriteDemoFiles(const std::string& dirName, uint16_t release, std::vector<std::string>* written, std::string& error) {
    const std::filesystem::path dir = dirName;
    // Sizes that are no multiple of a sector, so the last block of each image is padded.
    const uint32_t kSizes[] = {41000, 184000, 614500, 1572000};

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        error = dir.string() + ": cannot create directory";
        return false;
    }

    CBvConfigInfo config;
    uint8_t count = 0;
    config.GetComponentCount(count);
    std::vector<std::string> temps, targets;
    for (uint8_t index = 1; index <= count && index <= 4; ++index) {
        std::string name;
        config.GetComponentFileName(index, name);
        const PackVersion product{2, release, static_cast<uint16_t>(10 * index)};
        const PackVersion component{static_cast<uint16_t>(release - 4), index, static_cast<uint16_t>(100 + index)};
        const std::string target = (dir / name).string();
        std::string tempName;
        // The current release keeps the seeds the demo files always had.
        const uint32_t seed = index + (release == kDemoRelease ? 0u : 16u * release);
        std::vector<uint8_t> file = BuildComponentFile(&product, &component, DemoImage(kSizes[index - 1], seed));
        if (!WriteTempFile(target, file, tempName, error)) break;
        temps.push_back(tempName);
        targets.push_back(target);
    }
    // The files are put in place only once every one was written; a rename within the same
    // folder fails only in exceptional cases, and then the files not yet renamed stay as they were.
    for (size_t i = 0; error.empty() && i < temps.size(); ++i) ReplaceWithTempFile(temps[i], targets[i], error);
    if (!error.empty()) {
        for (const std::string& temp : temps) RemoveTempFile(temp);
        error = dir.string() + ": " + error;
        return false;
    }
    *written = targets;
    return true;
}
