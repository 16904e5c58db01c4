/*
 * Routes each platform call of the updater either to the real Windows platform or to a simulated
 * PC. HybridModules sends only the ASPI library to the PC, and keeps the handles the PC returns in
 * a set guarded by a mutex, so later GetProcAddress and FreeLibrary calls reach the side that
 * loaded the module. HybridFiles sends paths on the player's drive letter to the PC and hands out
 * handles of its own, each mapped to its side and that side's handle; reading, writing, seeking
 * and closing look this map up first. When Windows answers a call and fails, its last error is
 * copied to the simulated PC through the shared ErrorRelay. HybridPlatform declares the relay
 * before the parts that hold a reference to it, so it is built first.
 */
#include "tests/windows/updater_sim/hybrid_platform.h"

#include <cwctype>

#include "platform/aspi.h"
#include "platform/errors.h"

namespace hybrid {

namespace {

// The file name without its folder, upper case, as Windows compares module names.
std::wstring ModuleBaseName(const std::wstring& fileName) {
    // Both separators count, so "C:\Lang/abc.dll" yields "abc.dll", which is then upper-cased to
    // "ABC.DLL".
    const size_t slash = fileName.find_last_of(L"\\/");
    std::wstring base = slash == std::wstring::npos ? fileName : fileName.substr(slash + 1);
    for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
    return base;
}

}  // namespace

// ---- HybridModules

platform::Handle HybridModules::LoadLibrary(const std::wstring& fileName) {
    // Every name other than the ASPI library goes to Windows, and a null module relays Windows'
    // last error to the PC.
    if (ModuleBaseName(fileName) != platform::kAspiLibraryName) {
        const platform::Handle module = m_windows.LoadLibrary(fileName);
        return m_relay.Pass(module, module == platform::kNullHandle);
    }
    // A PC failure is returned as it is, without relaying, and a null handle is never added to the
    // set.
    const platform::Handle module = m_pc.LoadLibrary(fileName);
    if (module != platform::kNullHandle) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pcModules.insert(module);
    }
    return module;
}

// The set is shared by loads, lookups and frees, so reading it takes the same mutex that inserts
// and erases hold.
bool HybridModules::IsPcModule(platform::Handle module) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pcModules.count(module) != 0;
}

platform::EntryPoint HybridModules::GetProcAddress(platform::Handle module, const char* name) {
    // Any handle not recorded as the PC's, including one neither side gave out, is passed to
    // Windows.
    if (IsPcModule(module)) return m_pc.GetProcAddress(module, name);
    const platform::EntryPoint entry = m_windows.GetProcAddress(module, name);
    return m_relay.Pass(entry, entry == nullptr);
}

bool HybridModules::FreeLibrary(platform::Handle module) {
    // The handle leaves the set even if the PC then fails to free it, and the lock is released
    // before the PC call.
    if (IsPcModule(module)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pcModules.erase(module);
        }
        return m_pc.FreeLibrary(module);
    }
    const bool freed = m_windows.FreeLibrary(module);
    return m_relay.Pass(freed, !freed);
}

// ---- HybridFiles

bool HybridFiles::OnPlayerDrive(const std::wstring& path) const {
    // Only paths that start with a letter and a colon can match, so relative and UNC paths go to
    // Windows; with letter 'E', "e:\data" matches because the first character is upper-cased.
    return path.size() >= 2 && path[1] == L':' &&
           std::towupper(path[0]) == static_cast<wint_t>(static_cast<unsigned char>(m_playerLetter));
}

bool HybridFiles::Find(platform::Handle file, OpenedFile* opened) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(file);
    if (found == m_files.end()) {
        m_relay.Fail(platform::kErrorInvalidHandle);
        return false;
    }
    *opened = found->second;
    return true;
}

std::uint32_t HybridFiles::GetFileAttributes(const std::wstring& path) {
    std::uint32_t attributes = platform::kInvalidFileAttributes;
    OnSide(OnPlayerDrive(path), [&](platform::IFiles& side) {
        attributes = side.GetFileAttributes(path);
        // The lambda reports success separately, so a Windows failure is relayed while the
        // attribute value is still returned.
        return attributes != platform::kInvalidFileAttributes;
    });
    return attributes;
}

bool HybridFiles::SetFileAttributes(const std::wstring& path, std::uint32_t attributes) {
    return OnSide(OnPlayerDrive(path), [&](platform::IFiles& side) { return side.SetFileAttributes(path, attributes); });
}

bool HybridFiles::DeleteFile(const std::wstring& path) {
    return OnSide(OnPlayerDrive(path), [&](platform::IFiles& side) { return side.DeleteFile(path); });
}

bool HybridFiles::GetCurrentDirectory(std::wstring& path) {
    // The current directory is always taken from Windows, whatever the player's drive.
    return OnSide(false, [&](platform::IFiles& side) { return side.GetCurrentDirectory(path); });
}

platform::Handle HybridFiles::OpenFile(const std::wstring& path, std::uint32_t access, std::uint32_t disposition) {
    OpenedFile opened;
    opened.onPc = OnPlayerDrive(path);
    if (!OnSide(opened.onPc, [&](platform::IFiles& side) {
            opened.handle = side.OpenFile(path, access, disposition);
            return platform::IsValidHandle(opened.handle);
        }))
        return platform::kInvalidHandle;
    std::lock_guard<std::mutex> lock(m_mutex);
    const platform::Handle handle = m_nextHandle;
    // Handles are never reused: the first open gets 0x4000, the next 0x4004, and so on.
    m_nextHandle += 4;
    m_files[handle] = opened;
    return handle;
}

bool HybridFiles::ReadFile(platform::Handle file, void* buffer, std::uint32_t size, std::uint32_t* bytesRead) {
    OpenedFile opened;
    if (!Find(file, &opened)) return false;
    return OnSide(opened.onPc, [&](platform::IFiles& side) { return side.ReadFile(opened.handle, buffer, size, bytesRead); });
}

bool HybridFiles::WriteFile(platform::Handle file, const void* buffer, std::uint32_t size,
                            std::uint32_t* bytesWritten) {
    OpenedFile opened;
    if (!Find(file, &opened)) return false;
    return OnSide(opened.onPc,
                  [&](platform::IFiles& side) { return side.WriteFile(opened.handle, buffer, size, bytesWritten); });
}

bool HybridFiles::SetFilePointer(platform::Handle file, std::int64_t distance, std::uint32_t moveMethod,
                                 std::uint64_t* newPosition) {
    OpenedFile opened;
    if (!Find(file, &opened)) return false;
    return OnSide(opened.onPc, [&](platform::IFiles& side) {
        return side.SetFilePointer(opened.handle, distance, moveMethod, newPosition);
    });
}

bool HybridFiles::CloseFile(platform::Handle file) {
    OpenedFile opened;
    if (!Find(file, &opened)) return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The entry is removed before the side closes its handle, so this handle is unknown
        // afterwards even if that close fails.
        m_files.erase(file);
    }
    return OnSide(opened.onPc, [&](platform::IFiles& side) { return side.CloseFile(opened.handle); });
}

// ---- HybridPlatform

HybridPlatform::HybridPlatform(platform::IPlatform& windows, sim::SimPc& pc, char playerLetter, std::uint16_t langId)
    : m_windows(windows),
      m_pc(pc),
      m_relay(windows.System(), pc.System()),
      m_system(windows.System(), pc.System(), langId),
      m_modules(windows.Modules(), pc.Modules(), m_relay),
      m_resources(windows.Resources(), m_relay),
      m_files(windows.Files(), pc.Files(), m_relay, playerLetter) {}

}  // namespace hybrid
