/*
 * Answers the clean-up library's system questions from an OS preset and an ISystemInfo. The
 * version and the Windows folder come from the preset, message texts come from the shared table
 * narrowed to ANSI, and errors go through the system's last-error slot.
 */
#include "sim/pc/sweep_host.h"

#include <cstring>

#include "platform/errors.h"
#include "sim/pc/system_messages.h"

namespace sim {

SweepHost::SweepHost(OsPreset preset, platform::ISystemInfo& system)
    : m_preset(preset),
      m_system(system),
      m_windowsFolder(preset == OsPreset::kWindowsNt4 || preset == OsPreset::kWindows2000
                          ? "C:\\WINNT"
                          : "C:\\WINDOWS") {}

std::string SweepHost::DebugText() const {
    std::string text;
    for (const std::string& call : m_debug) text += call;
    return text;
}

platform::OsVersion SweepHost::GetVersion() { return VersionOf(m_preset); }

std::uint32_t SweepHost::GetWindowsDirectory(char* buffer, std::uint32_t size) {
    const uint32_t length = static_cast<uint32_t>(m_windowsFolder.size());
    // Too small a buffer gets the needed size, terminator included, and nothing is written:
    // "C:\WINDOWS" with size 10 returns 11, while size 11 copies 11 bytes and returns 10.
    if (size < length + 1) return length + 1;
    std::memcpy(buffer, m_windowsFolder.c_str(), length + 1);
    return length;
}

// The table's texts are Latin-1, which the ANSI code page of the simulated PC (1252) holds.
std::uint32_t SweepHost::FormatSystemMessage(std::uint32_t error, char* buffer,
                                             std::uint32_t size) {
    std::wstring text;
    if (!SystemMessageText(error, m_system.GetUserDefaultLangId(), text)) {
        m_system.SetLastError(platform::kErrorMrMidNotFound);
        return 0;
    }
    if (size < text.size() + 1) {
        m_system.SetLastError(platform::kErrorInsufficientBuffer);
        return 0;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // Characters above 0xFF become '?'; every German character in the table is within Latin-1,
        // so it stays a single byte.
        buffer[i] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
    }
    buffer[text.size()] = '\0';
    return static_cast<uint32_t>(text.size());
}

void SweepHost::OutputDebugString(const char* text) { m_debug.push_back(text); }

std::uint32_t SweepHost::GetLastError() { return m_system.GetLastError(); }

}  // namespace sim
