/*
 * Serves the simulated PC's file calls from two back ends. Paths to files in the root folder of a
 * player's volume go through OnFile, which mounts that FAT volume afresh for each call and runs
 * one Operation on it. Files opened with OpenFile are resolved by FullPath against the simulated
 * current directory and handed to the drive C sandbox, which then serves reads, writes, seeks and
 * closes by handle. The constructor maps the current directory onto the host's working folder, and
 * MapCurrentDirectory can remap it. Errors reach callers through the system's last error, with FAT
 * results translated by ErrorOf.
 */
#include "sim/pc/sim_files.h"

#include <cwctype>
#include <filesystem>
#include <system_error>

#include "platform/errors.h"
#include "platform/utf8.h"
#include "sim/fat/fat_volume.h"

namespace sim {

namespace {

// Characters that no Windows file name holds.
bool Forbidden(wchar_t c) { return c < 0x20 || std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos; }

// Both slash kinds are accepted as separators everywhere in this file.
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool HasDrive(const std::wstring& path) { return path.size() >= 2 && std::iswalpha(path[0]) && path[1] == L':'; }

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    // A backslash is added only when the folder does not already end in a separator: "C:\" and "A"
    // give "C:\A", "C:\X" and "A" give "C:\X\A".
    return folder.empty() || IsSeparator(folder.back()) ? folder + name : folder + L"\\" + name;
}

// A bad name is reported as file not found. Folder results become access denied, which DeleteFile
// also uses for read-only files.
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

SimFiles::SimFiles(PlayerVolumes& volumes, platform::ISystemInfo& system, FileSandbox& driveC)
    : m_volumes(volumes), m_system(system), m_driveC(driveC) {
    // The error_code overloads keep construction from throwing; if the working folder cannot be
    // read, nothing is mapped.
    std::error_code error;
    const std::filesystem::path started = std::filesystem::current_path(error);
    if (!error) m_driveC.MapHostFolder(platform::ToUtf8(m_currentDirectory), started.string());
}

bool SimFiles::MapCurrentDirectory(const std::string& hostFolder) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(hostFolder, error);
    // Only a current directory on C: can be mapped, since the sandbox holds drive C alone.
    const bool onDriveC = HasDrive(m_currentDirectory) && std::towupper(m_currentDirectory[0]) == L'C';
    // On a path that cannot be resolved, a current directory off C:, or a host path that is not an
    // existing folder, the mapping is left unchanged.
    if (error || !onDriveC || !std::filesystem::is_directory(folder, error)) return false;
    m_driveC.MapHostFolder(platform::ToUtf8(m_currentDirectory), folder.string());
    return true;
}

std::wstring SimFiles::FullPath(const std::wstring& path) const {
    if (HasDrive(path)) {
        // A full path is returned unchanged; "." and ".." are not resolved.
        if (path.size() > 2 && IsSeparator(path[2])) return path;
        // "X:NAME" is relative to the current directory when that is on X:, else to X:'s root.
        const bool sameDrive = HasDrive(m_currentDirectory) && std::towupper(path[0]) == std::towupper(m_currentDirectory[0]);
        // With current directory "C:\WORK", "c:A" gives "C:\WORK\A" and "D:A" gives "D:\A".
        return Join(sameDrive ? m_currentDirectory : path.substr(0, 2) + L"\\", path.substr(2));
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return path;  // a network path
    // A rooted path takes the current drive: "\X" with current "C:\WORK" gives "C:\X".
    if (!path.empty() && IsSeparator(path[0])) return m_currentDirectory.substr(0, 2) + path;
    return Join(m_currentDirectory, path);
}

// One thing done to a file of a mounted volume.
class SimFiles::Operation {
public:
    virtual ~Operation() = default;
    // The FatResult returned here becomes OnFile's outcome.
    virtual FatResult Run(FatVolume& volume, const std::string& name) = 0;
};

bool SimFiles::OnFile(const std::wstring& path, Operation& op) {
    // Only "X:\NAME" (or "X:/NAME"): the files of a root directory.
    const bool rooted = path.size() >= 4 && std::iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    const std::wstring name = rooted ? path.substr(3) : std::wstring();
    // A separator after the root, as in "E:\DIR\A", fails as path not found; "E:\" itself fails
    // because the length check needs at least one name character.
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
    // Stays kIoError only when the volume layer reported a transfer failure, which the error
    // mapping below leaves alone.
    FatResult result = FatResult::kIoError;
    // The letter is upper-cased to pick the volume, and the volume is mounted on each call so it
    // reflects the current sectors.
    const bool used = m_volumes.UsePlayerVolume(std::towupper(path[0]), [&](SectorVolume& sectors) {
        FatVolume volume(sectors);
        result = volume.Mount();
        if (result == FatResult::kOk) result = op.Run(volume, narrow);
    });
    // No player volume for the letter: false is returned without setting an error here.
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
            // Copied even when Find fails; it is not read then, because OnFile reports failure.
            attributes = file.attributes;
            return found;
        }
    } get;
    if (!OnFile(path, get)) return platform::kInvalidFileAttributes;
    // Only the five FAT bits pass; a file with none of them reports FILE_ATTRIBUTE_NORMAL.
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
    // The directory bit cannot be set or cleared; bits outside the four kept ones are dropped.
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
    // Always succeeds, returning the path FullPath resolves against.
    path = m_currentDirectory;
    return true;
}

platform::Handle SimFiles::OpenFile(const std::wstring& path, std::uint32_t access, std::uint32_t disposition) {
    const std::wstring full = FullPath(path);
    // The drive prefix is skipped so its colon is allowed; a colon elsewhere, as in "C:\A:B",
    // fails with invalid name.
    for (size_t i = HasDrive(full) ? 2 : 0; i < full.size(); ++i) {
        if (Forbidden(full[i]) && !IsSeparator(full[i])) {
            m_system.SetLastError(platform::kErrorInvalidName);
            return platform::kInvalidHandle;
        }
    }
    // The sandbox holds drive C: and answers for every other path as for a missing folder.
    return m_driveC.Open(platform::ToUtf8(full), access, disposition);
}

bool SimFiles::ReadFile(platform::Handle file, void* buffer, std::uint32_t size, std::uint32_t* bytesRead) {
    uint32_t done = 0;
    const bool read = m_driveC.Read(file, buffer, size, &done);
    // The count is reported even when the read fails.
    if (bytesRead != nullptr) *bytesRead = done;
    return read;
}

bool SimFiles::WriteFile(platform::Handle file, const void* buffer, std::uint32_t size, std::uint32_t* bytesWritten) {
    uint32_t done = 0;
    const bool written = m_driveC.Write(file, buffer, size, &done);
    // As with reads, the count the sandbox reports is passed on even on failure.
    if (bytesWritten != nullptr) *bytesWritten = done;
    return written;
}

bool SimFiles::SetFilePointer(platform::Handle file, std::int64_t distance, std::uint32_t moveMethod,
                              std::uint64_t* newPosition) {
    return m_driveC.Seek(file, distance, moveMethod, newPosition);
}

bool SimFiles::CloseFile(platform::Handle file) { return m_driveC.Close(file); }

}  // namespace sim
