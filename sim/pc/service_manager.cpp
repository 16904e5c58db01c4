/*
 * Simulates the service control manager over the simulated registry and file system. Services live
 * in a map keyed by their lower-cased name, and each one is mirrored into a key under HKLM's
 * Services key. Manager handles and service handles come from one counter that rises by 4, so the
 * two kinds never collide. Each failure records a Windows error through m_system and returns false
 * or the null handle. Deletion happens in two steps: DeleteService only marks the service, and
 * CloseServiceHandle drops the entry and its key once the last handle is closed and the service is
 * not running.
 */
#include "sim/pc/service_manager.h"

#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/errors.h"

namespace sim {

namespace {

const std::wstring kServicesKey = L"SYSTEM\\CurrentControlSet\\Services\\";

// Lower-cases each byte on its own, so lookups ignore the case of ASCII names.
std::string Lower(const std::string& text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Maps each byte to the code unit with the same value, so bytes above 0x7F become U+0080 to
// U+00FF.
std::wstring Widen(const std::string& text) {
    std::wstring wide;
    for (char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

// Builds the UTF-16LE form of a single-byte string: each byte is followed by a zero high byte, and
// a zero code unit ends the data. "ab" gives 61 00 62 00 00 00.
std::vector<uint8_t> Utf16Bytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (char c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

bool ServiceManager::Fail(uint32_t error) {
    m_system.SetLastError(error);
    return false;
}

platform::Handle ServiceManager::FailHandle(uint32_t error) {
    Fail(error);
    return platform::kNullHandle;
}

ServiceManager::Entry* ServiceManager::Lookup(const std::string& name) {
    auto found = m_services.find(Lower(name));
    return found == m_services.end() ? nullptr : &found->second;
}

const SimService* ServiceManager::Find(const std::string& name) const {
    auto found = m_services.find(Lower(name));
    return found == m_services.end() ? nullptr : &found->second.service;
}

bool ServiceManager::MarkedForDeletion(const std::string& name) const {
    auto found = m_services.find(Lower(name));
    return found != m_services.end() && found->second.markedForDeletion;
}

// The name a handle maps to is always in m_services, because an entry is erased only after its
// handle count reaches zero.
ServiceManager::Entry* ServiceManager::ServiceOf(platform::Handle service) {
    auto found = m_handles.find(service);
    if (found == m_handles.end()) {
        Fail(platform::kErrorInvalidHandle);
        return nullptr;
    }
    return &m_services.at(found->second);
}

// The per-entry count lets CloseServiceHandle tell when the last handle to a marked service goes.
platform::Handle ServiceManager::NewServiceHandle(Entry& entry) {
    ++entry.handles;
    m_nextHandle += 4;
    m_handles[m_nextHandle] = Lower(entry.service.name);
    return m_nextHandle;
}

void ServiceManager::WriteKey(const SimService& service) {
    const std::wstring path = kServicesKey + Widen(service.name);
    m_registry.CreateKey(platform::kHkeyLocalMachine, path);
    m_registry.SetDword(platform::kHkeyLocalMachine, path, L"Type", service.type);
    m_registry.SetDword(platform::kHkeyLocalMachine, path, L"Start", service.startType);
    m_registry.SetDword(platform::kHkeyLocalMachine, path, L"ErrorControl",
                        platform::kServiceErrorNormal);
    m_registry.SetString(platform::kHkeyLocalMachine, path, L"DisplayName",
                         Widen(service.displayName));
    // Without an image path no ImagePath value is written, and DriverFile then falls back to
    // drivers\<name>.sys.
    if (service.imagePath.empty()) return;
    platform::RegKey key = 0;
    // The set-up helpers have no expand-string form, so the key is opened and SetValue writes the
    // ImagePath with kRegExpandSz.
    if (m_registry.OpenKey(platform::kHkeyLocalMachine, path, platform::kKeyAllAccess, &key) == 0) {
        m_registry.SetValue(key, L"ImagePath", platform::kRegExpandSz, Utf16Bytes(service.imagePath));
        m_registry.CloseKey(key);
    }
}

void ServiceManager::AddService(const SimService& service) {
    m_services[Lower(service.name)].service = service;
    WriteKey(service);
}

// The driver file the system loads: the key's ImagePath as the kernel resolves it.
std::string ServiceManager::DriverFile(const SimService& service) {
    // Reads ImagePath back from the registry rather than from the entry, so a value changed in the
    // registry after the service was added is the one that counts.
    const std::string windows = m_host.WindowsFolder();
    std::string image;
    platform::RegKey key = 0;
    if (m_registry.OpenKey(platform::kHkeyLocalMachine, kServicesKey + Widen(service.name),
                           platform::kKeyRead, &key) == 0) {
        uint8_t data[1024];
        uint32_t size = sizeof data;
        if (m_registry.QueryValue(key, L"ImagePath", nullptr, data, &size) == 0) {
            // Keeps the low byte of each UTF-16 code unit and stops at the first zero unit or at
            // the end of the returned size. If the value is missing or the query fails, image
            // stays empty.
            for (uint32_t i = 0; i + 1 < size && (data[i] | data[i + 1]) != 0; i += 2) {
                image += static_cast<char>(data[i]);
            }
        }
        m_registry.CloseKey(key);
    }
    if (image.empty()) return windows + "\\system32\\drivers\\" + service.name + ".sys";
    if (StartsWithNoCase(image, "\\SystemRoot\\")) return windows + image.substr(11);
    if (StartsWithNoCase(image, "%SystemRoot%\\")) return windows + image.substr(12);
    if (StartsWithNoCase(image, "\\??\\")) return image.substr(4);
    if (image.size() > 1 && image[1] == ':') return image;
    return windows + "\\" + image;
}

platform::Handle ServiceManager::OpenManager(std::uint32_t /*access*/) {
    // On a system that is not NT the call is refused. A nonzero m_managerError is returned as the
    // failure of every open.
    if (!m_nt) return FailHandle(platform::kErrorCallNotImplemented);
    if (m_managerError != 0) return FailHandle(m_managerError);
    m_nextHandle += 4;
    m_managers.insert(m_nextHandle);
    return m_nextHandle;
}

platform::Handle ServiceManager::CreateService(platform::Handle manager,
                                               const platform::ServiceDefinition& definition) {
    if (m_managers.count(manager) == 0) return FailHandle(platform::kErrorInvalidHandle);
    // An existing name fails even when it differs only in case. A name that is still marked for
    // deletion gives its own error until its last handle closes.
    if (Entry* existing = Lookup(definition.name)) {
        return FailHandle(existing->markedForDeletion ? platform::kErrorServiceMarkedForDelete
                                                      : platform::kErrorServiceExists);
    }
    SimService service;
    service.name = definition.name;
    service.displayName = definition.displayName != nullptr ? definition.displayName : definition.name;
    service.type = definition.type;
    service.startType = definition.startType;
    service.imagePath = definition.binaryPath != nullptr ? definition.binaryPath : "";
    AddService(service);
    if (definition.loadOrderGroup != nullptr) {
        m_registry.SetString(platform::kHkeyLocalMachine, kServicesKey + Widen(service.name),
                             L"Group", Widen(definition.loadOrderGroup));
    }
    // Lookup cannot miss here, since AddService has just stored the entry under the same
    // lower-cased name.
    return NewServiceHandle(*Lookup(definition.name));
}

platform::Handle ServiceManager::OpenService(platform::Handle manager, const char* name,
                                             std::uint32_t /*access*/) {
    if (m_managers.count(manager) == 0) return FailHandle(platform::kErrorInvalidHandle);
    Entry* entry = Lookup(name);
    if (entry == nullptr) return FailHandle(platform::kErrorServiceDoesNotExist);
    // A nonzero openError on the service is returned in place of a handle.
    if (entry->service.openError != 0) return FailHandle(entry->service.openError);
    return NewServiceHandle(*entry);
}

bool ServiceManager::StartService(platform::Handle service) {
    Entry* entry = ServiceOf(service);
    if (entry == nullptr) return false;
    if (entry->markedForDeletion) return Fail(platform::kErrorServiceMarkedForDelete);
    if (entry->service.running) return Fail(platform::kErrorServiceAlreadyRunning);
    // Starting needs the resolved driver file to exist in the simulated file system; only the
    // running flag changes.
    if (!m_files.Exists(DriverFile(entry->service))) return Fail(platform::kErrorFileNotFound);
    entry->service.running = true;
    return true;
}

bool ServiceManager::StopService(platform::Handle service) {
    Entry* entry = ServiceOf(service);
    if (entry == nullptr) return false;
    if (!entry->service.running) return Fail(platform::kErrorServiceNotActive);
    entry->service.running = false;
    return true;
}

bool ServiceManager::DeleteService(platform::Handle service) {
    Entry* entry = ServiceOf(service);
    if (entry == nullptr) return false;
    // A nonzero deleteError is returned before anything else is checked. A second delete on a
    // marked service fails.
    if (entry->service.deleteError != 0) return Fail(entry->service.deleteError);
    if (entry->markedForDeletion) return Fail(platform::kErrorServiceMarkedForDelete);
    entry->markedForDeletion = true;
    return true;
}

bool ServiceManager::GetDisplayName(platform::Handle manager, const char* name, char* buffer,
                                    std::uint32_t* size) {
    if (m_managers.count(manager) == 0) return Fail(platform::kErrorInvalidHandle);
    const Entry* entry = Lookup(name);
    if (entry == nullptr) return Fail(platform::kErrorServiceDoesNotExist);
    const std::string& display = entry->service.displayName;
    // *size is set to the name's length without its terminator, even when the call fails. For
    // "Beep" a buffer of 4 fails with *size 4, and 5 succeeds.
    const std::uint32_t room = *size;
    *size = static_cast<std::uint32_t>(display.size());
    if (room < display.size() + 1) return Fail(platform::kErrorInsufficientBuffer);
    std::memcpy(buffer, display.c_str(), display.size() + 1);
    return true;
}

bool ServiceManager::CloseServiceHandle(platform::Handle handle) {
    // Manager handles are tried first; a manager handle needs no further clean-up.
    if (m_managers.erase(handle) == 1) return true;
    auto found = m_handles.find(handle);
    if (found == m_handles.end()) return Fail(platform::kErrorInvalidHandle);
    const std::string name = found->second;
    m_handles.erase(found);
    Entry& entry = m_services.at(name);
    // The last handle to a marked, stopped service removes the registry key with all its subkeys
    // and then the entry. A service that is still running stays listed.
    if (--entry.handles == 0 && entry.markedForDeletion && !entry.service.running) {
        m_registry.DeleteKey(platform::kHkeyLocalMachine, kServicesKey + Widen(entry.service.name), true);
        m_services.erase(name);
    }
    return true;
}

}  // namespace sim
