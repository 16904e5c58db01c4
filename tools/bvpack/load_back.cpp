/*
 * Loads a built component file back through the updater's own engine and component classes, and
 * compares the versions and image it reads with the ones given. A caller can use this to refuse a
 * file the updater would misread. ComponentFor maps a file's base name to its configured component
 * index, so the file goes down the same loading path as a shipped file. WhyItDoesNotLoadBack
 * builds an engine on a fresh config, loads the file and reports the first mismatch it finds,
 * image first and then versions. StatusText and DisplayForm format status codes and versions for
 * its messages.
 */
#include "tools/bvpack/load_back.h"

#include <algorithm>
#include <filesystem>

#include "app/status.h"
#include "engine/updater.h"
#include "firmware/fw_component.h"

namespace {

bool SameVersion(const CBvVersionInfo& loaded, const PackVersion* given) {
    // A null version, meaning no such line was given, is compared as a default-constructed
    // PackVersion.
    const PackVersion wanted = given ? *given : PackVersion();
    return loaded.GetMajor() == wanted.major && loaded.GetMinor() == wanted.minor &&
           loaded.GetRevision() == wanted.revision;
}

}  // namespace

std::string StatusText(int32_t status) {
    return std::string(BvStatusName(status)) + " (" + std::to_string(status) + ")";
}

std::string DisplayForm(const CBvVersionInfo& version) {
    const std::wstring text = version.ToText();
    // Narrows each wide character by truncating it to char, which is enough for the ASCII digits
    // and dots of the display form.
    return std::string(text.begin(), text.end());
}

uint8_t ComponentFor(const CBvConfigInfo& config, const std::string& fileName) {
    const std::string baseName = std::filesystem::path(fileName).filename().string();
    uint8_t count = 0;
    config.GetComponentCount(count);
    for (uint8_t index = 1; index <= count; ++index) {
        std::string configured;
        if (config.GetComponentFileName(index, configured) == ERR_OK && configured == baseName) return index;
    }
    return 1;
}

std::string WhyItDoesNotLoadBack(const std::wstring& fileName, const std::string& targetName, const PackVersion* product,
                                 const PackVersion* component, const std::vector<uint8_t>& image) {
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    if (engine.GetStatus() != ERR_OK) return "cannot load it back: " + StatusText(engine.GetStatus());
    CBvFwComponent loaded(&engine, ComponentFor(config, targetName), fileName, "CBvFwComponent");

    std::string what;
    if (loaded.GetStatus() != ERR_OK) {
        what = "refuses the file with " + StatusText(loaded.GetStatus());
    } else {
        CBvVersionInfo loadedProduct, loadedComponent;
        loaded.GetProductVersion(loadedProduct);
        loaded.GetComponentVersion(loadedComponent);
        std::vector<uint8_t> loadedImage(static_cast<size_t>(loaded.GetImageSize()));
        if (!loadedImage.empty()) loaded.ReadBytes(0, static_cast<uint32_t>(loadedImage.size()), loadedImage.data());
        // The image is checked before the versions, so a file whose header took part of the image
        // reports byte counts rather than versions.
        if (loadedImage != image) {
            what = "takes " + std::to_string(loadedImage.size()) + " bytes as the image instead of the " +
                   std::to_string(image.size()) + " given";
        } else if (!SameVersion(loadedProduct, product) || !SameVersion(loadedComponent, component)) {
            what = "reads product version " + DisplayForm(loadedProduct) + " and component version " +
                   DisplayForm(loadedComponent);
        } else {
            return "";
        }
    }
    // Without a header the scan for version lines reads the image itself as text.
    const bool imageReadAsHeader = !product && !component && loaded.GetScanState() != CBvFwComponent::kNoVersionLine;
    if (imageReadAsHeader) {
        return "the image begins with text the updater reads as a version line, so it " + what +
               "; give --product or --component to put a header before the image";
    }
    return "the updater " + what;
}
