// RemoveInstalledLegacyPlayer: the uninstall entry, company and product keys, program
// folders, Start-menu entries and driver files of one legacy player.
#include <cstring>

#include "drvsweep/exports.h"
#include "drvsweep/folder_files.h"
#include "drvsweep/legacy_players.h"
#include "drvsweep/paths.h"
#include "drvsweep/registry_key.h"
#include "drvsweep/text.h"
#include "drvsweep/trace.h"

using namespace drvsweep;

namespace {

// The leading backslash is the keys' own spelling: the NT family refuses such a path, so there
// these entries stay.
const char* const kLegacyMenuOrderKeys[] = {
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Start Menu\\&Programs",
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Start Menu2\\Programs",
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Start Menu\\Programs",
};

// The company is the first blank-delimited word of the name.
void CompanyOf(const char* name, char (&company)[128]) {
    size_t i = 0;
    for (; i + 1 < sizeof company && name[i] != '\0' && name[i] != ' '; ++i) company[i] = name[i];
    company[i] = '\0';
}

// The company and product keys under SOFTWARE and the folders they name.
void RemoveCompanyKeys(const char* company, const char* name) {
    char path[260];
    char installFolder[128] = "";
    char uninstallFolder[128] = "";
    bool installRead = false;
    bool uninstallRead = false;
    RegistryKey params;
    if (FormatInto(path, sizeof path, "SOFTWARE\\%s\\%s\\Params", company, name) &&
        params.Open(platform::kHkeyLocalMachine, path, platform::kKeyRead)) {
        installRead = params.ReadString("Install Folder", installFolder, sizeof installFolder);
        uninstallRead = params.ReadString("Uninstall Folder", uninstallFolder, sizeof uninstallFolder);
        if (installRead) TraceFormat("\t\tInstall folder: %s\n", installFolder);
        if (uninstallRead) TraceFormat("\t\tUninstall folder: %s\n", uninstallFolder);
        params.Close();
    }
    RegistryKey product;
    if (FormatInto(path, sizeof path, "SOFTWARE\\%s\\%s", company, name) &&
        product.Open(platform::kHkeyLocalMachine, path)) {
        for (const char* subKey : {"1.00.000", "params\\7100", "params\\7110", "params"}) {
            product.DeleteSubKey(subKey);
        }
        product.Close();
    }
    RegistryKey software;
    if (software.Open(platform::kHkeyLocalMachine, "SOFTWARE")) {
        if (FormatInto(path, sizeof path, "%s\\%s", company, name)) software.DeleteSubKey(path);
        if (EqualsNoCase(name, kExtraProductKeys.product)) {
            for (const char* key : kExtraProductKeys.keys) software.DeleteSubKey(key);
        }
        software.DeleteSubKey(company);
        software.Close();
    }
    if (installRead) DeleteFolderFiles(installFolder);
    if (uninstallRead) DeleteFolderFiles(uninstallFolder);
}

// Deletes "%s\<rest>\%s" (base, leaf) when leaf is one folder name and the join fits.
void DeleteFolderBelow(const char* base, const char* rest, const char* leaf) {
    char folder[260];
    if (IsFolderName(leaf) && FormatInto(folder, sizeof folder, "%s\\%s\\%s", base, rest, leaf)) {
        DeleteFolderFiles(folder);
    }
}

}  // namespace

std::int32_t DRVSWEEP_CALL RemoveInstalledLegacyPlayer(std::uint32_t index, char* name) {
    const std::uint32_t r = index & 0xFFFF;
    // The table has no record there: nothing of it can be removed.
    if (r >= kLegacyPlayerCount) return 1;
    const LegacyPlayerRecord& record = kLegacyPlayers[r];
    char company[128];
    CompanyOf(name, company);
    TraceFormat("\nFound %s\n", name);
    TraceFormat("\t\t%s %s %s\n", record.uninstallKey, record.product, record.vendor);
    TraceFormat("\t\tCompany: %s  Model: %s\n", company, record.product);

    RegistryKey uninstall;
    if (uninstall.Open(platform::kHkeyLocalMachine, kUninstallKey)) {
        uninstall.DeleteSubKey(record.uninstallKey);
        uninstall.Close();
    }
    if (EqualsNoCase(name, kProductKeyCorrection.from)) std::strcpy(name, kProductKeyCorrection.to);
    // An empty company or name would make the deletions below take a parent key.
    if (IsKeyName(company) && IsKeyName(name)) RemoveCompanyKeys(company, name);

    RegistryKey appPaths;
    if (appPaths.Open(platform::kHkeyLocalMachine, kAppPathsKey)) {
        appPaths.DeleteSubKey("Bvmp3format.exe");
        appPaths.DeleteSubKey("Bvmp3Update.exe");
        appPaths.Close();
    }

    char windows[128];
    const std::uint32_t length = platform::Sweep().Host().GetWindowsDirectory(windows, sizeof windows);
    const bool windowsRead = length != 0 && length < sizeof windows;

    for (const char* menuOrder : kLegacyMenuOrderKeys) {
        RegistryKey key;
        if (IsKeyName(name) && key.Open(platform::kHkeyCurrentUser, menuOrder)) key.DeleteSubKey(name);
    }
    if (windowsRead) {
        DeleteFolderBelow(windows, "Start Menu\\Programs", name);
        windows[2] = '\0';  // the drive, "C:"
        DeleteFolderBelow(windows, "Program Files", company);
        DeleteFolderBelow(windows, "Documents and Settings\\All Users\\Start Menu\\Programs", name);
        DeleteFolderBelow(windows, "Documents and Settings\\All Users.WINNT\\Start Menu\\Programs", name);
    }
    DeleteLegacyDriverFiles();
    FlushLocalMachine();
    return 1;
}
