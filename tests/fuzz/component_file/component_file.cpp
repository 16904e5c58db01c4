// Component file loading: the input is the whole file. The loader must cut out exactly the
// bytes behind the first marker (or take the whole file when no version line was seen), refuse
// version lines without a marker, name the component in the error record whatever happened,
// and hand out image blocks padded with 0xFF without touching bytes beyond the block.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/config_info.h"
#include "app/error_record.h"
#include "engine/updater.h"
#include "firmware/fw_component.h"
#include "sim/pc/sim_pc.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr uint8_t kComponentIndex = 3;
constexpr uint8_t kSentinel = 0xA5;

// One file per process, removed when the process ends, loaded through a simulated PC whose
// current directory stands for the host's temporary folder.
class ScratchFile {
public:
    ScratchFile()
        : m_name("bv_fuzz_component_" + std::to_string(getpid()) + ".sb"),
          m_path((std::filesystem::temp_directory_path() / m_name).string()) {
        BV_FUZZ_CHECK(m_pc.Pc().Files().MapCurrentDirectory(std::filesystem::temp_directory_path().string()));
    }
    ~ScratchFile() { std::remove(m_path.c_str()); }

    void Write(const uint8_t* data, size_t size) const {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        BV_FUZZ_CHECK(file != nullptr);
        BV_FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
        BV_FUZZ_CHECK(std::fclose(file) == 0);
    }
    std::wstring Name() const { return std::wstring(m_name.begin(), m_name.end()); }

private:
    sim::ScopedPc m_pc;
    std::string m_name;
    std::string m_path;
};

std::vector<uint8_t> ExpectedImage(const std::vector<uint8_t>& file, bool versionLineSeen, bool& markerFound) {
    if (!versionLineSeen) {
        markerFound = true;
        return file;
    }
    const auto marker = std::search(file.begin(), file.end(), std::begin(CBvFwComponent::kHeaderEnd),
                                    std::end(CBvFwComponent::kHeaderEnd));
    markerFound = marker != file.end();
    if (!markerFound) return {};
    return std::vector<uint8_t>(marker + sizeof CBvFwComponent::kHeaderEnd, file.end());
}

// A block of `length` bytes from `offset`, read into a larger array: the image bytes, then
// 0xFF up to `length`, then the array's bytes left as they were.
void CheckBlock(const CBvFwComponent& component, const std::vector<uint8_t>& image, uint32_t offset,
                uint32_t length) {
    CBvByteArray block(length + 3);
    BV_FUZZ_CHECK(block.GetStatus() == ERR_OK);
    std::fill(block.Bytes(), block.Bytes() + block.GetSize(), kSentinel);
    BV_FUZZ_CHECK(component.ReadBlock(offset, length, block) == ERR_OK);

    const uint8_t* bytes = block.Bytes();
    if (offset > image.size()) {
        BV_FUZZ_CHECK(std::all_of(bytes, bytes + block.GetSize(), [](uint8_t b) { return b == 0xFF; }));
        return;
    }
    const size_t copied = std::min<size_t>(length, image.size() - offset);
    BV_FUZZ_CHECK(std::equal(bytes, bytes + copied, image.begin() + offset));
    BV_FUZZ_CHECK(std::all_of(bytes + copied, bytes + length, [](uint8_t b) { return b == 0xFF; }));
    BV_FUZZ_CHECK(std::all_of(bytes + length, bytes + block.GetSize(), [](uint8_t b) { return b == kSentinel; }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile scratch;
    scratch.Write(data, size);

    // The product's configuration marks every component encrypted: the decryption step runs too.
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    CBvFwComponent component(&engine, kComponentIndex, scratch.Name(), "CBvFwComponent");

    const CBvErrorRecord& record = *engine.GetErrorRecord();
    BV_FUZZ_CHECK(record.GetObjectName() == "CBvFwComponent");
    BV_FUZZ_CHECK(record.GetStatus() == component.GetStatus());
    BV_FUZZ_CHECK(record.GetComponentIndex() == kComponentIndex);

    const std::vector<uint8_t> file(data, data + size);
    const bool versionLineSeen = component.GetScanState() != CBvFwComponent::kNoVersionLine;
    bool markerFound = false;
    const std::vector<uint8_t> expected = ExpectedImage(file, versionLineSeen, markerFound);
    if (!markerFound) {
        BV_FUZZ_CHECK(component.GetStatus() == ERR_FILE_READ);
        BV_FUZZ_CHECK(component.GetImageSize() == 0);
        return 0;
    }
    BV_FUZZ_CHECK(component.GetStatus() == ERR_OK);
    BV_FUZZ_CHECK(component.GetImageSize() == expected.size());

    CBvVersionInfo product, componentVersion;
    BV_FUZZ_CHECK(component.GetProductVersion(product) == ERR_OK);
    BV_FUZZ_CHECK(component.GetComponentVersion(componentVersion) == ERR_OK);
    if (!versionLineSeen) BV_FUZZ_CHECK(product.ToText() == L"000.000.000" && componentVersion.ToText() == L"000.000.000");

    const uint32_t imageSize = static_cast<uint32_t>(expected.size());
    CheckBlock(component, expected, 0, imageSize);
    CheckBlock(component, expected, 0, imageSize + 7);
    CheckBlock(component, expected, imageSize / 2, 5);
    CheckBlock(component, expected, imageSize, 4);
    CheckBlock(component, expected, imageSize + 1, 4);
    return 0;
}
