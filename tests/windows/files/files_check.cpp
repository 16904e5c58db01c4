// files_check.exe: the log file and the component files on the real Win32 platform.
//
//   files_check.exe log FILE           appends three lines to FILE through CBvLogFile (a plain
//                                      one, a Japanese one, a message with details); prints
//                                      "LOG status openError"
//   files_check.exe components [RAW]   loads every component of the product by its configured
//                                      name from the current directory; prints for each the
//                                      lines bvpack show prints after the first, and with RAW
//                                      "RESOURCE SAME" when the resource image equals RAW's bytes
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/config_info.h"
#include "app/log_file.h"
#include "app/status.h"
#include "engine/updater.h"
#include "firmware/fw_component.h"
#include "platform/platform.h"
#include "platform/win32/win32_platform.h"

namespace {

int Usage() {
    std::fputs("usage: files_check.exe log FILE | components [RAW]\n", stderr);
    return 2;
}

int Log(const char* fileName) {
    const std::string narrow(fileName);
    CBvLogFile log(std::wstring(narrow.begin(), narrow.end()));
    log.WriteLine(L"first");
    log.WriteLine(L"\u30EA\u30AB\u30D0\u30EA \u30E2\u30FC\u30C9\u306E\u30D7\u30EC\u30FC\u30E4\u30FC");
    log.WriteLine(L"message\r\ndetails");
    std::printf("LOG %d %u\n", static_cast<int>(log.GetStatus()), static_cast<unsigned>(log.GetOpenError()));
    return 0;
}

std::string Display(const CBvVersionInfo& version) {
    const std::wstring text = version.ToText();
    return std::string(text.begin(), text.end());
}

std::vector<uint8_t> ReadRaw(const char* path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path, "rb")) {
        uint8_t block[65536];
        size_t got = 0;
        while ((got = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + got);
        std::fclose(f);
    }
    return bytes;
}

int Components(const char* rawResource) {
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    uint8_t count = 0;
    config.GetComponentCount(count);
    for (uint8_t index = 1; index <= count; ++index) {
        CBvFwComponent component(&engine, index);
        std::printf("COMPONENT %u status %d\n", unsigned{index}, static_cast<int>(component.GetStatus()));
        CBvVersionInfo product, version;
        component.GetProductVersion(product);
        component.GetComponentVersion(version);
        std::printf("header: %s\n", component.GetScanState() == CBvFwComponent::kNoVersionLine ? "no" : "yes");
        std::printf("product version: %s\n", Display(product).c_str());
        std::printf("component version: %s\n", Display(version).c_str());
        std::printf("image bytes: %llu\n", static_cast<unsigned long long>(component.GetImageSize()));
        if (rawResource != nullptr && index == count) {
            const std::vector<uint8_t> raw = ReadRaw(rawResource);
            std::vector<uint8_t> image(static_cast<size_t>(component.GetImageSize()));
            if (!image.empty()) component.ReadBytes(0, static_cast<uint32_t>(image.size()), image.data());
            std::printf("RESOURCE %s\n", !raw.empty() && raw == image ? "SAME" : "DIFFERS");
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::Install(&platform::win32::Instance());
    if (argc == 3 && std::strcmp(argv[1], "log") == 0) return Log(argv[2]);
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "components") == 0) return Components(argc == 3 ? argv[2] : nullptr);
    return Usage();
}
