/*
 * Builds the simulated PC for the clean-up library, with NT-family behaviour for every preset
 * outside the 9x family, and lays down drive C:'s starting folders.
 */
#include "sim/pc/sweep_pc.h"

namespace sim {

SweepPc::SweepPc(sim::Registry& registry, OsPreset preset, platform::ISystemInfo& system)
    : m_registry(registry, !IsWin9x(preset)),
      m_host(preset, system),
      m_files(system),
      m_devices(system),
      m_inf(m_files, m_host, system),
      m_services(registry, m_files, m_host, system, !IsWin9x(preset)) {
    const std::string windows = m_host.WindowsFolder();
    if (IsWin9x(preset)) {
        m_files.AddFolder(windows + "\\SYSTEM\\IOSUBSYS");
        m_files.AddFolder(windows + "\\Start Menu\\Programs");
    } else {
        m_files.AddFolder(windows + "\\system32\\drivers");
        m_files.AddFolder("C:\\Documents and Settings\\All Users\\Start Menu\\Programs");
    }
    m_files.AddFolder(windows + "\\INF");
    m_files.AddFolder("C:\\Program Files");
}

}  // namespace sim
