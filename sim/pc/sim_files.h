#pragma once
// The simulated PC's files: a player's drive letter serves the attributes and deletion of the
// files in the root directory of the FAT volume on the emulated player's data drive, read and
// written through the disk driver, so a file the program deletes there is gone from the
// player. The bytes of files are read and written on drive C:, the PC's file sandbox, whose
// folder of the current directory stands for a host folder: the program finds its component
// files there and writes its log there when named relatively. Other drive letters answer as
// Windows does for a missing path.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/system_info.h"
#include "sim/fat/sector_volume.h"
#include "sim/pc/file_sandbox.h"

namespace sim {

// What the files need of the PC: the volume behind a player's drive letter.
class PlayerVolumes {
public:
    virtual ~PlayerVolumes() = default;
    // Runs use on the volume of the player at letter ('A'..'Z') while the PC's disks hold
    // still, and returns true. False with the last error set when there is none: 3 for a
    // letter without a player, 21 for a player without a medium, 5 while the volume is locked.
    virtual bool UsePlayerVolume(int letter, const std::function<void(SectorVolume&)>& use) = 0;
};

class SimFiles final : public platform::IFiles {
public:
    // The current directory is C:\BvUpdater, standing for the host's current directory of the
    // moment the PC is made: the program runs where it was started.
    SimFiles(PlayerVolumes& volumes, platform::ISystemInfo& system, FileSandbox& driveC);

    void SetCurrentDirectory(const std::wstring& path) { m_currentDirectory = path; }
    // The current directory, a folder on C:, stands for hostFolder from now on (bvupdater's
    // --firmware DIR); false, with nothing changed, when the current directory is not on C: or
    // hostFolder is no folder.
    bool MapCurrentDirectory(const std::string& hostFolder);

    std::uint32_t GetFileAttributes(const std::wstring& path) override;
    bool SetFileAttributes(const std::wstring& path, std::uint32_t attributes) override;
    bool DeleteFile(const std::wstring& path) override;
    bool GetCurrentDirectory(std::wstring& path) override;
    platform::Handle OpenFile(const std::wstring& path, std::uint32_t access, std::uint32_t disposition) override;
    bool ReadFile(platform::Handle file, void* buffer, std::uint32_t size, std::uint32_t* bytesRead) override;
    bool WriteFile(platform::Handle file, const void* buffer, std::uint32_t size,
                   std::uint32_t* bytesWritten) override;
    bool SetFilePointer(platform::Handle file, std::int64_t distance, std::uint32_t moveMethod,
                        std::uint64_t* newPosition) override;
    bool CloseFile(platform::Handle file) override;

private:
    class Operation;
    // Runs op on the root-directory file that path names; false with the last error set.
    bool OnFile(const std::wstring& path, Operation& op);
    // The full path of path as Windows completes it from the current directory.
    std::wstring FullPath(const std::wstring& path) const;

    PlayerVolumes& m_volumes;
    platform::ISystemInfo& m_system;
    FileSandbox& m_driveC;
    std::wstring m_currentDirectory = L"C:\\BvUpdater";
};

}  // namespace sim
