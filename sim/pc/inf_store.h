#pragma once
// INF files on the simulated PC: opened from the file sandbox, and copied into the system's INF
// store (the Windows folder's INF subfolder, as oem0.inf, oem1.inf, ...). A copy is the same
// INF as one already in the store when its original file name matches; the version that
// "newer or same" compares is the [Version] section's DriverVer date and version.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sweep_inf.h"
#include "platform/system_info.h"
#include "sim/pc/file_sandbox.h"
#include "sim/pc/inf_text.h"
#include "sim/pc/sweep_host.h"

namespace sim {

struct OemInfCopy {
    std::string originalName;  // file name of the source, as given
    std::string storedPath;    // "C:\WINDOWS\INF\oem0.inf"
    std::string mediaLocation;
    uint32_t mediaType = 0;
};

class InfStore final : public platform::ISweepInf {
public:
    InfStore(FileSandbox& files, SweepHost& host, platform::ISystemInfo& system)
        : m_files(files), m_host(host), m_system(system) {}

    const std::vector<OemInfCopy>& Copies() const { return m_copies; }
    size_t OpenInfCount() const { return m_open.size(); }

    // ---- platform::ISweepInf
    platform::Handle OpenInfFile(const char* path) override;
    bool FindFirstLine(platform::Handle inf, const char* section,
                       platform::InfContext* context) override;
    bool FindNextLine(platform::InfContext* context) override;
    bool GetLineText(const platform::InfContext& context, char* buffer, std::uint32_t size,
                     std::uint32_t* required) override;
    void CloseInfFile(platform::Handle inf) override;
    bool CopyOemInf(const char* sourcePath, const char* mediaLocation, std::uint32_t mediaType,
                    std::uint32_t copyStyle) override;

private:
    bool Fail(uint32_t error);
    // The parsed file behind an open handle, or null.
    const InfText* Text(std::uintptr_t inf) const;
    // Reads and parses a Windows-4 style INF; false with the last error set.
    bool Load(const char* path, std::string* content, InfText* text);

    FileSandbox& m_files;
    SweepHost& m_host;
    platform::ISystemInfo& m_system;
    std::map<platform::Handle, InfText> m_open;
    platform::Handle m_nextHandle = 0x7000;
    std::vector<OemInfCopy> m_copies;
};

}  // namespace sim
