#pragma once
// Loading a component file as the updater loads it: to show a file, and to check that what
// `make` wrote loads back as the versions and the image it was made from.
#include <cstdint>
#include <string>
#include <vector>

#include "app/config_info.h"
#include "firmware/version.h"
#include "tools/bvpack/pack_file.h"

// "ERR_FILE_READ (-12)".
std::string StatusText(int32_t status);

// The version's display form as narrow text: "001.002.003".
std::string DisplayForm(const CBvVersionInfo& version);

// The component whose configured file name `fileName` carries, so that a shipped file loads
// as its own component; any other name loads as component 1 (all decrypt alike).
uint8_t ComponentFor(const CBvConfigInfo& config, const std::string& fileName);

// Loads `fileName` (the platform's name for it) as the updater loads the component named
// `targetName` and says why the result is not the given versions (null: no such line) and
// image; empty when it is.
std::string WhyItDoesNotLoadBack(const std::wstring& fileName, const std::string& targetName, const PackVersion* product,
                                 const PackVersion* component, const std::vector<uint8_t>& image);
