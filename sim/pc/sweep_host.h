#pragma once
// The simulated PC's answers to the clean-up library's system questions: the preset's
// version, the Windows folder, the message table in ANSI, and the debug output, which it
// keeps for the test to read.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sweep_host.h"
#include "sim/pc/os_preset.h"

namespace sim {

class SweepHost final : public platform::ISweepHost {
public:
    SweepHost(OsPreset preset, platform::ISystemInfo& system);

    // "C:\WINNT" on NT 4.0 and 2000, "C:\WINDOWS" otherwise, unless set.
    const std::string& WindowsFolder() const { return m_windowsFolder; }
    void SetWindowsFolder(const std::string& folder) { m_windowsFolder = folder; }

    // Every text written to the debug output, one entry per call, and all of them joined.
    const std::vector<std::string>& DebugCalls() const { return m_debug; }
    std::string DebugText() const;
    void ClearDebug() { m_debug.clear(); }

    // ---- platform::ISweepHost
    platform::OsVersion GetVersion() override;
    std::uint32_t GetWindowsDirectory(char* buffer, std::uint32_t size) override;
    std::uint32_t FormatSystemMessage(std::uint32_t error, char* buffer,
                                      std::uint32_t size) override;
    void OutputDebugString(const char* text) override;
    std::uint32_t GetLastError() override;

private:
    OsPreset m_preset;
    platform::ISystemInfo& m_system;
    std::string m_windowsFolder;
    std::vector<std::string> m_debug;
};

}  // namespace sim
