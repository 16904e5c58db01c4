// The clean-up library's INF exports on the simulated PC's Setup API, against any INF text.
// CopyBvumsInfVIDPIDs appends, under the generic USB description key, each line of the first
// "Microsoft" section of a Windows-4 style INF whose text fits its 260-byte line buffer (as
// the Setup API hands it out: substituted fields joined by commas, a C string), then the
// player's own line; in the file's text mode, CR LF. RegisterInf copies a Windows-4 style INF
// into the store unchanged and refuses anything else; UpdateInf then replaces that copy with
// the same file. Nothing stays open. The PC's INF parser meets the whole text on the way, and
// its lines must be what the Setup API can give: no line feed in a line's text.
//
// Input: the INF file's bytes.
#include <cstdint>
#include <string>

#include "drvsweep/exports.h"
#include "sim/pc/inf_text.h"
#include "sim/pc/sim_pc.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr char kInf[] = "C:\\Setup\\bvumsinf.inf";
constexpr char kOut[] = "C:\\Setup\\models.txt";
constexpr size_t kLineBuffer = 260;

// What the export must have appended, from the Setup API's view of the file.
std::string ExpectedModels(const sim::InfText& inf) {
    std::string expected;
    const sim::InfSection* models = inf.IsWindows4Style() ? inf.Section("Microsoft") : nullptr;
    if (models != nullptr && !models->lines.empty()) {
        expected += "\r\n";
        for (const sim::InfLine& line : models->lines) {
            const std::string text = inf.LineText(line);
            BV_FUZZ_CHECK(text.find('\n') == std::string::npos);
            if (text.size() + 1 > kLineBuffer) continue;
            expected += "%USB\\Generic.DeviceDesc%=" + std::string(text.c_str()) + "\r\n";
        }
    }
    return expected + "%USB\\Generic.DeviceDesc%=Generic.install,USB\\VID_2E71&PID_4471\r\n\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
    sim::SweepPc& sweep = scope.Pc().Sweep();
    sweep.Files().AddFile(kInf, content);
    const sim::InfText inf = sim::ParseInf(content);

    BV_FUZZ_CHECK(CopyBvumsInfVIDPIDs(kInf, kOut) == 1);
    std::string appended;
    BV_FUZZ_CHECK(sweep.Files().ReadFile(kOut, &appended));
    BV_FUZZ_CHECK(appended == ExpectedModels(inf));

    const bool windows4 = inf.IsWindows4Style();
    BV_FUZZ_CHECK(RegisterInf("C:\\Setup\\", "bvumsinf.inf") == (windows4 ? 0 : -1));
    BV_FUZZ_CHECK(UpdateInf("C:\\Setup\\", "bvumsinf.inf") == (windows4 ? 0 : -1));
    BV_FUZZ_CHECK(sweep.Inf().Copies().size() == (windows4 ? 1u : 0u));
    if (windows4) {
        std::string stored;
        BV_FUZZ_CHECK(sweep.Files().ReadFile(sweep.Inf().Copies()[0].storedPath, &stored) && stored == content);
    }
    BV_FUZZ_CHECK(sweep.Inf().OpenInfCount() == 0 && sweep.Files().OpenHandleCount() == 0);
    return 0;
}
