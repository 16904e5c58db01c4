#pragma once
// The simulated PC's files: a player's drive letter serves the files in the root directory of
// the FAT volume on the emulated player's data drive, read and written through the disk
// driver, so a file the program deletes there is gone from the player. Other drive letters
// have no files yet and answer as Windows does for a missing path. The current directory is
// a Windows path that the PC keeps (the program's component files are still read from the
// host's current directory).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/system_info.h"
#include "sim/fat/sector_volume.h"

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
    SimFiles(PlayerVolumes& volumes, platform::ISystemInfo& system) : m_volumes(volumes), m_system(system) {}

    void SetCurrentDirectory(const std::wstring& path) { m_currentDirectory = path; }

    std::uint32_t GetFileAttributes(const std::wstring& path) override;
    bool SetFileAttributes(const std::wstring& path, std::uint32_t attributes) override;
    bool DeleteFile(const std::wstring& path) override;
    bool GetCurrentDirectory(std::wstring& path) override;

private:
    class Operation;
    // Runs op on the root-directory file that path names; false with the last error set.
    bool OnFile(const std::wstring& path, Operation& op);

    PlayerVolumes& m_volumes;
    platform::ISystemInfo& m_system;
    std::wstring m_currentDirectory = L"C:\\BvUpdater";
};

}  // namespace sim
