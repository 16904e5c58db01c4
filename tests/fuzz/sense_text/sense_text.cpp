// Sense data to the text a person reads: a transport hands any sense bytes to its device's
// failure report, which keeps them, turns them into a text with the language module of the
// simulated PC (the player's message for a device code, else the bytes) and leaves that text in
// the error record, from which the status message composes the details.
//
// Input: one byte (bits 0-2 the user language, bit 3 the log's texts instead), then the sense
// bytes as the transport received them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/config_info.h"
#include "app/error_record.h"
#include "app/status.h"
#include "device/scsi_device.h"
#include "engine/updater.h"
#include "sim/pc/sim_pc.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/language_module.h"
#include "text/status_message.h"

namespace {

constexpr uint16_t kLanguages[] = {0x0404, 0x0407, 0x0409, 0x040A, 0x040C, 0x0411, 0x0412, 0x0804};
constexpr size_t kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];

// A transport whose command failed with these sense bytes.
class SenseDevice : public CBvScsiDevice {
public:
    explicit SenseDevice(CBvUpdater* engine) : CBvScsiDevice(engine, "CBvSenseDevice") {}

    int32_t Fail(const uint8_t* sense, uint32_t count) { return ReportSenseFailure(sense, count); }

    int32_t Open() override { return ERR_OK; }
    int32_t Lock(bool) override { return ERR_OK; }
    int32_t LockForFormat(bool) override { return ERR_OK; }
    int32_t Release(bool) override { return ERR_OK; }
    int32_t Unlock(bool) override { return ERR_OK; }
    int32_t Close() override { return ERR_OK; }
    int32_t Dismount() override { return ERR_OK; }
    int32_t GetGeometry(BvDiskGeometry&) override { return ERR_OK; }
    int32_t FindPlayer() override { return ERR_OK; }
    int32_t Execute(const CBvByteArray&, uint8_t, bool, CBvByteArray&) override { return ERR_SCSI_COMMAND; }
};

// One simulated PC for the whole run, with every language module loaded once; each module's
// log speaks the next language, so that the log's texts differ from the user's.
struct Texts {
    Texts() {
        for (size_t i = 0; i < kLanguageCount; ++i) {
            modules[i] = std::make_unique<CBvLanguageModule>(&config, engine.GetErrorRecord(), kLanguages[i]);
            BV_FUZZ_CHECK(modules[i]->GetStatus() == ERR_OK);
            BV_FUZZ_CHECK(modules[i]->SwitchLogLanguage(kLanguages[(i + 1) % kLanguageCount]) == ERR_OK);
        }
    }

    sim::ScopedPc pc;
    CBvConfigInfo config;
    CBvUpdater engine{&config};
    std::unique_ptr<CBvLanguageModule> modules[kLanguageCount];
};

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Texts texts;
    bvfuzz::InputReader input(data, size);
    const uint8_t choice = input.U8();
    CBvLanguageModule& module = *texts.modules[choice % kLanguageCount];
    const bool forLog = (choice & 8) != 0;
    const std::vector<uint8_t> sense = input.Rest();

    texts.engine.SetResource(&module);
    SenseDevice device(&texts.engine);
    BV_FUZZ_CHECK(device.Fail(sense.data(), static_cast<uint32_t>(sense.size())) == ERR_SCSI_COMMAND);
    BV_FUZZ_CHECK(device.GetStatus() == ERR_OK);

    // The device keeps the bytes (at most 255 of them: the count is taken modulo 256).
    const CBvByteArray* kept = device.GetLastSense();
    BV_FUZZ_CHECK(kept != nullptr && kept->GetSize() == sense.size() % 256);
    for (uint32_t i = 0; i < kept->GetSize(); ++i) BV_FUZZ_CHECK(kept->Bytes()[i] == sense[i]);

    const std::wstring text = device.SenseText();
    BV_FUZZ_CHECK(text.empty() == (kept->GetSize() == 0));
    uint16_t code = 0;
    if (!device.GetVendorErrorCode(code)) BV_FUZZ_CHECK(text == kept->ToHexText());

    const CBvErrorRecord& record = *texts.engine.GetErrorRecord();
    BV_FUZZ_CHECK(record.GetStatus() == ERR_SCSI_COMMAND && record.GetObjectName() == "CBvSenseDevice");
    BV_FUZZ_CHECK(record.GetDetailText() == text);

    std::wstring message, details;
    ComposeStatusMessage(module, ERR_SCSI_COMMAND, message, details, forLog);
    BV_FUZZ_CHECK(!message.empty());
    BV_FUZZ_CHECK(details.size() > text.size() && EndsWith(details, text));
    return 0;
}
