// bvpack: builds and inspects firmware component files.
//   bvpack make [--product X.Y.Z] [--component X.Y.Z] IMAGE OUT   (checked by loading it back)
//   bvpack show FILE
//   bvpack demo DIR
// Every failure prints one "bvpack: ..." line on stderr and exits 1, having written nothing.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/config_info.h"
#include "app/status.h"
#include "engine/updater.h"
#include "firmware/file_bytes.h"
#include "firmware/fw_component.h"
#include "tools/bvpack/demo_files.h"
#include "tools/bvpack/load_back.h"
#include "tools/bvpack/pack_file.h"
#include "tools/bvpack/tool_platform.h"

namespace {

const char kUsage[] =
    "usage: bvpack make [--product X.Y.Z] [--component X.Y.Z] IMAGE OUT | bvpack show FILE | bvpack demo DIR";

// Prints the single stderr line of a failure and gives the exit status 1 that every command
// returns.
int Fail(const std::string& message) {
    std::fprintf(stderr, "bvpack: %s\n", message.c_str());
    return 1;
}

int Make(int argc, char** argv) {
    std::string productText, componentText;
    bool hasProduct = false, hasComponent = false;
    std::vector<std::string> names;
    // Arguments after the command are scanned in order. An option word followed by a value takes
    // that value, and any other word starting with -- is a usage error. That includes --product or
    // --component given as the last argument. Every other word is a positional name.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--product" && i + 1 < argc) {
            productText = argv[++i];
            hasProduct = true;
        } else if (arg == "--component" && i + 1 < argc) {
            componentText = argv[++i];
            hasComponent = true;
        } else if (arg.rfind("--", 0) == 0) {
            return Fail(kUsage);
        } else {
            names.push_back(arg);
        }
    }
    // Exactly IMAGE and OUT must remain; a repeated option keeps its last value.
    if (names.size() != 2) return Fail(kUsage);
    const std::string& imageName = names[0];
    const std::string& outName = names[1];

    PackVersion product, component;
    if (hasProduct && !ParsePackVersion(productText, product)) {
        return Fail(outName + ": product version '" + productText + "' is not X.Y.Z (numbers 0 to 65535)");
    }
    if (hasComponent && !ParsePackVersion(componentText, component)) {
        return Fail(outName + ": component version '" + componentText + "' is not X.Y.Z (numbers 0 to 65535)");
    }

    ToolPlatform platform;
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;
    // The image is read through the tool platform, the same way the updater reads files, and is
    // then copied into a vector for building.
    int32_t status = BvReadFileBytes(platform.PathOf(imageName), bytes, size);
    if (status != ERR_OK) return Fail(imageName + ": cannot read image: " + StatusText(status));
    std::vector<uint8_t> image(bytes.get(), bytes.get() + size);

    // A version that was not given is passed as null, here and to the load-back check, where null
    // means no such line.
    std::vector<uint8_t> file = BuildComponentFile(hasProduct ? &product : nullptr,
                                                   hasComponent ? &component : nullptr, image);
    std::string tempName, error;
    // The file is first written under a temporary name, so the check below loads exactly the bytes
    // that would be put in place.
    if (!WriteTempFile(outName, file, tempName, error)) return Fail(outName + ": " + error);
    // A file the updater would read otherwise than it was meant is not written at all.
    const std::string why = WhyItDoesNotLoadBack(platform.PathOf(tempName), outName, hasProduct ? &product : nullptr,
                                                 hasComponent ? &component : nullptr, image);
    if (!why.empty()) {
        RemoveTempFile(tempName);
        return Fail(outName + ": not written: " + why);
    }
    // OUT is replaced only now; every earlier failure leaves it as it was.
    if (!ReplaceWithTempFile(tempName, outName, error)) return Fail(outName + ": " + error);
    return 0;
}

int Show(int argc, char** argv) {
    if (argc != 3) return Fail(kUsage);
    const std::string fileName = argv[2];

    ToolPlatform platform;
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    // The engine is built over a fresh config, as in the load-back check; if the engine fails, no
    // file can be loaded.
    if (engine.GetStatus() != ERR_OK) return Fail(fileName + ": cannot load: " + StatusText(engine.GetStatus()));

    // The component index comes from the file's base name, so a file with a shipped name loads as
    // its own component.
    CBvFwComponent component(&engine, ComponentFor(config, fileName), platform.PathOf(fileName), "CBvFwComponent");
    if (component.GetStatus() != ERR_OK) return Fail(fileName + ": cannot load: " + StatusText(component.GetStatus()));

    CBvVersionInfo product, version;
    component.GetProductVersion(product);
    component.GetComponentVersion(version);
    std::printf("file: %s\n", fileName.c_str());
    // The file counts as having a header unless the scan ended having found no version line.
    std::printf("header: %s\n", component.GetScanState() == CBvFwComponent::kNoVersionLine ? "no" : "yes");
    std::printf("product version: %s\n", DisplayForm(product).c_str());
    std::printf("component version: %s\n", DisplayForm(version).c_str());
    std::printf("image bytes: %llu\n", static_cast<unsigned long long>(component.GetImageSize()));
    return 0;
}

int Demo(int argc, char** argv) {
    if (argc != 3) return Fail(kUsage);
    std::vector<std::string> written;
    std::string error;
    // Only the current release is written here; WriteDemoFiles already puts the directory in front
    // of its error.
    if (!WriteDemoFiles(argv[2], kDemoRelease, &written, error)) return Fail(error);
    for (const std::string& target : written) std::printf("wrote %s\n", target.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // With no command, the empty string matches none of the commands and ends in the usage line.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make") return Make(argc, argv);
    if (command == "show") return Show(argc, argv);
    if (command == "demo") return Demo(argc, argv);
    return Fail(kUsage);
}
