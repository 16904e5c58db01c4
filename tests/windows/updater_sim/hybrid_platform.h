#pragma once
// The platform of BvUpdaterApp-sim.exe: the real Windows platform for everything but the
// player, whose side is a simulated PC. The program's windows, resources, language modules,
// window search and files are Windows' own; the player's devices, the drives and their types,
// the Windows version, and what must keep in step with the player are the simulated PC's:
// the virtual clock its delays run on, the kernel objects whose handles travel with its device
// requests (threads, events, the single-instance mutex, tokens closed with CloseHandle), the
// administrator check, the registry and ASPI of the Windows 95 family, and the files of the
// player's drive letter.
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/platform.h"
#include "sim/pc/platform_on_pc.h"
#include "sim/pc/sim_pc.h"

namespace hybrid {

// Every call that Windows answers and fails passes Windows' last error on to the simulated
// PC, whose last error the program reads.
class ErrorRelay {
public:
    ErrorRelay(platform::ISystemInfo& windows, platform::ISystemInfo& pc) : m_windows(windows), m_pc(pc) {}
    template <typename T>
    T Pass(T result, bool failed) {
        if (failed) m_pc.SetLastError(m_windows.GetLastError());
        return result;
    }
    // A failure of the composition's own (a handle it did not give out).
    void Fail(std::uint32_t error) { m_pc.SetLastError(error); }

private:
    platform::ISystemInfo& m_windows;
    platform::ISystemInfo& m_pc;
};

// Version, drives and last error from the simulated PC; the user's language from Windows
// unless langId (not 0) is given.
class HybridSystem final : public platform::ISystemInfo {
public:
    HybridSystem(platform::ISystemInfo& windows, platform::ISystemInfo& pc, std::uint16_t langId)
        : m_windows(windows), m_pc(pc), m_langId(langId) {}
    platform::OsVersion GetVersion() override { return m_pc.GetVersion(); }
    std::uint16_t GetUserDefaultLangId() override {
        return m_langId != 0 ? m_langId : m_windows.GetUserDefaultLangId();
    }
    std::uint32_t GetLogicalDrives() override { return m_pc.GetLogicalDrives(); }
    std::uint32_t GetDriveType(const std::wstring& rootPath) override { return m_pc.GetDriveType(rootPath); }
    std::uint32_t GetLastError() override { return m_pc.GetLastError(); }
    void SetLastError(std::uint32_t error) override { m_pc.SetLastError(error); }

private:
    platform::ISystemInfo& m_windows;
    platform::ISystemInfo& m_pc;
    std::uint16_t m_langId;
};

// The ASPI manager is the simulated PC's; every other library (the language modules) is
// loaded by Windows.
class HybridModules final : public platform::IModules {
public:
    HybridModules(platform::IModules& windows, platform::IModules& pc, ErrorRelay& relay)
        : m_windows(windows), m_pc(pc), m_relay(relay) {}
    platform::Handle LoadLibrary(const std::wstring& fileName) override;
    platform::EntryPoint GetProcAddress(platform::Handle module, const char* name) override;
    bool FreeLibrary(platform::Handle module) override;

private:
    bool IsPcModule(platform::Handle module);

    platform::IModules& m_windows;
    platform::IModules& m_pc;
    ErrorRelay& m_relay;
    std::mutex m_mutex;
    std::set<platform::Handle> m_pcModules;
};

// Resources are Windows'; only the last error goes on to the simulated PC.
class HybridResources final : public platform::IResources {
public:
    HybridResources(platform::IResources& windows, ErrorRelay& relay) : m_windows(windows), m_relay(relay) {}
    bool LoadModuleString(platform::Handle module, std::uint16_t id, std::uint16_t langId,
                          std::wstring& text) override {
        const bool loaded = m_windows.LoadModuleString(module, id, langId, text);
        return m_relay.Pass(loaded, !loaded);
    }
    bool LoadProgramString(std::uint16_t id, std::uint16_t langId, std::wstring& text) override {
        const bool loaded = m_windows.LoadProgramString(id, langId, text);
        return m_relay.Pass(loaded, !loaded);
    }
    bool FormatSystemMessage(std::uint32_t error, std::uint16_t langId, std::wstring& text) override {
        const bool formatted = m_windows.FormatSystemMessage(error, langId, text);
        return m_relay.Pass(formatted, !formatted);
    }
    platform::Handle LoadProgramIcon(std::uint16_t id, int size) override {
        const platform::Handle icon = m_windows.LoadProgramIcon(id, size);
        return m_relay.Pass(icon, icon == platform::kNullHandle);
    }

private:
    platform::IResources& m_windows;
    ErrorRelay& m_relay;
};

// Paths on the player's drive letter are the simulated PC's (the files of the player's data
// drive); every other path, the current directory included, is Windows'. A file's handle is
// one of this class's own, so the two sides' numbers never meet.
class HybridFiles final : public platform::IFiles {
public:
    HybridFiles(platform::IFiles& windows, platform::IFiles& pc, ErrorRelay& relay, char playerLetter)
        : m_windows(windows), m_pc(pc), m_relay(relay), m_playerLetter(playerLetter) {}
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
    struct OpenedFile {
        bool onPc = false;
        platform::Handle handle = platform::kInvalidHandle;
    };
    bool OnPlayerDrive(const std::wstring& path) const;
    // False with last error 6 (invalid handle) for a handle this class did not give out.
    bool Find(platform::Handle file, OpenedFile* opened);
    // Runs call on the side that answers for the path or handle, relaying Windows' failures.
    template <typename Call>
    bool OnSide(bool onPc, Call call) {
        if (onPc) return call(m_pc);
        const bool done = call(m_windows);
        return m_relay.Pass(done, !done);
    }

    platform::IFiles& m_windows;
    platform::IFiles& m_pc;
    ErrorRelay& m_relay;
    char m_playerLetter;
    std::mutex m_mutex;
    std::map<platform::Handle, OpenedFile> m_files;
    platform::Handle m_nextHandle = 0x4000;
};

class HybridPlatform final : public platform::IPlatform, public sim::PlatformOnPc {
public:
    // windows: the real platform; playerLetter: the drive letter of the player on pc.
    HybridPlatform(platform::IPlatform& windows, sim::SimPc& pc, char playerLetter, std::uint16_t langId);

    platform::IClock& Clock() override { return m_pc.Clock(); }
    platform::ISystemInfo& System() override { return m_system; }
    platform::IKernel& Kernel() override { return m_pc.Kernel(); }
    platform::IDeviceIo& DeviceIo() override { return m_pc.DeviceIo(); }
    platform::IModules& Modules() override { return m_modules; }
    platform::IRegistryRead& RegistryRead() override { return m_pc.RegistryRead(); }
    platform::IResources& Resources() override { return m_resources; }
    platform::ISecurity& Security() override { return m_pc.Security(); }
    platform::IUi& Ui() override { return m_windows.Ui(); }
    platform::IFiles& Files() override { return m_files; }
    platform::IWindowSearch& WindowSearch() override { return m_windows.WindowSearch(); }
    // The ASPI manager's entry points find the PC through this.
    sim::SimPc& UnderlyingPc() override { return m_pc; }

private:
    platform::IPlatform& m_windows;
    sim::SimPc& m_pc;
    ErrorRelay m_relay;
    HybridSystem m_system;
    HybridModules m_modules;
    HybridResources m_resources;
    HybridFiles m_files;
};

}  // namespace hybrid
