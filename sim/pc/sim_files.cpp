#include "sim/pc/sim_files.h"

#include <cwctype>

#include "platform/errors.h"
#include "sim/fat/fat_volume.h"

namespace sim {

namespace {

// Characters that no Windows file name holds.
bool Forbidden(wchar_t c) { return c < 0x20 || std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos; }

uint32_t ErrorOf(FatResult result) {
    switch (result) {
        case FatResult::kNotFat: return platform::kErrorUnrecognizedVolume;
        case FatResult::kNotFound:
        case FatResult::kBadName: return platform::kErrorFileNotFound;
        case FatResult::kIsFolder: return platform::kErrorAccessDenied;
        default: return platform::kErrorGenFailure;
    }
}

}  // namespace

// One thing done to a file of a mounted volume.
class SimFiles::Operation {
public:
    virtual ~Operation() = default;
    virtual FatResult Run(FatVolume& volume, const std::string& name) = 0;
};

bool SimFiles::OnFile(const std::wstring& path, Operation& op) {
    // Only "X:\NAME" (or "X:/NAME"): the files of a root directory.
    const bool rooted = path.size() >= 4 && std::iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    const std::wstring name = rooted ? path.substr(3) : std::wstring();
    if (!rooted || name.find_first_of(L"\\/") != std::wstring::npos) {
        m_system.SetLastError(platform::kErrorPathNotFound);
        return false;
    }
    std::string narrow;
    for (wchar_t c : name) {
        if (Forbidden(c)) {
            m_system.SetLastError(platform::kErrorInvalidName);
            return false;
        }
        // A name beyond ASCII is no short name; only long names could hold it.
        narrow.push_back(c < 0x7F ? static_cast<char>(c) : '\x01');
    }
    FatResult result = FatResult::kIoError;
    const bool used = m_volumes.UsePlayerVolume(std::towupper(path[0]), [&](SectorVolume& sectors) {
        FatVolume volume(sectors);
        result = volume.Mount();
        if (result == FatResult::kOk) result = op.Run(volume, narrow);
    });
    if (!used) return false;
    // A sector that could not be transferred has set the error already.
    if (result != FatResult::kOk && result != FatResult::kIoError) m_system.SetLastError(ErrorOf(result));
    return result == FatResult::kOk;
}

std::uint32_t SimFiles::GetFileAttributes(const std::wstring& path) {
    struct Get final : Operation {
        uint8_t attributes = 0;
        FatResult Run(FatVolume& volume, const std::string& name) override {
            FatFile file;
            const FatResult found = volume.Find(name, &file);
            attributes = file.attributes;
            return found;
        }
    } get;
    if (!OnFile(path, get)) return platform::kInvalidFileAttributes;
    const uint32_t attributes = get.attributes & (kFatReadOnly | kFatHidden | kFatSystem | kFatDirectory | kFatArchive);
    return attributes != 0 ? attributes : platform::kFileAttributeNormal;
}

bool SimFiles::SetFileAttributes(const std::wstring& path, std::uint32_t attributes) {
    struct Set final : Operation {
        uint8_t attributes = 0;
        FatResult Run(FatVolume& volume, const std::string& name) override {
            return volume.SetAttributes(name, attributes);
        }
    } set;
    set.attributes = static_cast<uint8_t>(attributes & (kFatReadOnly | kFatHidden | kFatSystem | kFatArchive));
    return OnFile(path, set);
}

bool SimFiles::DeleteFile(const std::wstring& path) {
    struct Delete final : Operation {
        FatResult Run(FatVolume& volume, const std::string& name) override {
            FatFile file;
            const FatResult found = volume.Find(name, &file);
            if (found != FatResult::kOk) return found;
            // Windows deletes no read-only file and no folder: both are denied as a folder is.
            if ((file.attributes & (kFatReadOnly | kFatDirectory)) != 0) return FatResult::kIsFolder;
            return volume.Remove(name);
        }
    } remove;
    return OnFile(path, remove);
}

bool SimFiles::GetCurrentDirectory(std::wstring& path) {
    path = m_currentDirectory;
    return true;
}

}  // namespace sim
