/*
 * Keeps the seeded devices in a vector whose positions are their device numbers, and keeps each
 * device information set as a list of those positions keyed by its handle. GetClassDevs filters
 * the installed devices by class, enumerator and presence into a new set. EnumDeviceInfo,
 * GetDeviceRegistryProperty and RemoveDevice then name a device by set handle and position. The
 * last three go through Member, which reports an unknown set, a position past the end or a removed
 * device. Removal only clears a flag, so positions in existing sets never shift. Every failure
 * sets the system's last error through Fail and returns false.
 */
#include "sim/pc/setup_devices.h"

#include <cstring>
#include <strings.h>

#include "platform/errors.h"
#include "platform/registry_read.h"

namespace sim {

namespace {

// Case-insensitive, so "usb" matches "USB", and class GUID strings match whatever their hex case.
bool SameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Every PC has these bus enumerators, with or without devices on them.
const char* const kStandardEnumerators[] = {"ROOT", "PCI", "USB"};

}  // namespace

// Devices are never erased from the vector, so the returned number stays valid for IsInstalled and
// for every set that holds it.
size_t SetupDevices::AddDevice(const SimDevice& device) {
    m_devices.push_back(Entry{device, true});
    return m_devices.size() - 1;
}

// Returns false so callers can write `return Fail(...)` or `ok || Fail(...)`.
bool SetupDevices::Fail(uint32_t error) {
    m_system.SetLastError(error);
    return false;
}

// An enumerator counts as known when it is one of the standard three or belongs to any seeded
// device, a removed one included, since removed entries stay in m_devices.
bool SetupDevices::KnownEnumerator(const std::string& enumerator) const {
    for (const char* standard : kStandardEnumerators) {
        if (SameText(enumerator, standard)) return true;
    }
    for (const Entry& entry : m_devices) {
        if (SameText(entry.device.enumerator, enumerator.c_str())) return true;
    }
    return false;
}

// An enumerator the system does not know fails with 13, as Windows answers (Wine does not).
platform::Handle SetupDevices::GetClassDevs(const char* classGuid, const char* enumerator,
                                            std::uint32_t flags) {
    const bool allClasses = (flags & platform::kDigcfAllClasses) != 0;
    // With no class GUID the caller must ask for all classes; a GUID together with the all-classes
    // flag ignores the GUID.
    if (classGuid == nullptr && !allClasses) {
        Fail(platform::kErrorInvalidParameter);
        return platform::kInvalidHandle;
    }
    // A known enumerator with no matching devices still yields a set, just an empty one.
    if (enumerator != nullptr && !KnownEnumerator(enumerator)) {
        Fail(platform::kErrorInvalidData);
        return platform::kInvalidHandle;
    }
    std::vector<size_t> members;
    for (size_t i = 0; i < m_devices.size(); ++i) {
        const Entry& entry = m_devices[i];
        // Removed devices are left out of new sets, though they keep their place in sets made
        // before the removal.
        if (!entry.installed) continue;
        if (!allClasses && !SameText(entry.device.classGuid, classGuid)) continue;
        if (enumerator != nullptr && !SameText(entry.device.enumerator, enumerator)) continue;
        if ((flags & platform::kDigcfPresent) != 0 && !entry.device.present) continue;
        members.push_back(i);
    }
    // Handles step by 4 from 0x6000, so the first set is 0x6004; a destroyed handle is never
    // handed out again.
    m_nextHandle += 4;
    m_sets[m_nextHandle] = members;
    return m_nextHandle;
}

bool SetupDevices::EnumDeviceInfo(platform::Handle set, std::uint32_t index) {
    auto found = m_sets.find(set);
    if (found == m_sets.end()) return Fail(platform::kErrorInvalidHandle);
    // For a set of two devices, indexes 0 and 1 answer true and 2 fails with no more items, which
    // ends the caller's enumeration loop.
    return index < found->second.size() || Fail(platform::kErrorNoMoreItems);
}

SetupDevices::Entry* SetupDevices::Member(platform::Handle set, std::uint32_t index) {
    auto found = m_sets.find(set);
    if (found == m_sets.end()) {
        Fail(platform::kErrorInvalidHandle);
        return nullptr;
    }
    if (index >= found->second.size()) {
        Fail(platform::kErrorNoMoreItems);
        return nullptr;
    }
    // The set stores device numbers, so its position is mapped back to m_devices here; the
    // installed check catches a removal made after the set was built.
    Entry& entry = m_devices[found->second[index]];
    if (!entry.installed) {
        Fail(platform::kErrorNoSuchDevinst);
        return nullptr;
    }
    return &entry;
}

bool SetupDevices::GetDeviceRegistryProperty(platform::Handle set, std::uint32_t index,
                                             std::uint32_t property, std::uint32_t* type,
                                             void* buffer, std::uint32_t size,
                                             std::uint32_t* required) {
    const Entry* entry = Member(set, index);
    if (entry == nullptr) return false;
    const SimDevice& device = entry->device;
    std::string bytes;
    std::uint32_t valueType = platform::kRegSz;
    switch (property) {
    case platform::kSpdrpHardwareId:
        // A seeded hardwareIdError wins over an empty list.
        if (device.hardwareIdError != 0) return Fail(device.hardwareIdError);
        if (device.hardwareIds.empty()) return Fail(platform::kErrorInvalidData);
        // Multi-string layout: each id followed by a NUL, then one more NUL; ids "A" and "B" give
        // "A\0B\0\0", 5 bytes.
        for (const std::string& id : device.hardwareIds) bytes += id + '\0';
        bytes += '\0';
        valueType = platform::kRegMultiSz;
        break;
    case platform::kSpdrpClassGuid: bytes = device.classGuid; break;
    case platform::kSpdrpDriver: bytes = device.driverKey; break;
    case platform::kSpdrpLocationInformation: bytes = device.locationInfo; break;
    default: return Fail(platform::kErrorInvalidParameter);
    }
    // An empty string property counts as missing; the hardware id case cannot reach here empty.
    if (bytes.empty()) return Fail(platform::kErrorInvalidData);
    // The terminating NUL is counted, so "PCI" reports 4 bytes.
    if (valueType == platform::kRegSz) bytes += '\0';
    // The required size and type are written before the size check, so a call with size 0 learns
    // how much to allocate and then fails with insufficient buffer.
    if (required != nullptr) *required = static_cast<std::uint32_t>(bytes.size());
    if (type != nullptr) *type = valueType;
    if (size < bytes.size()) return Fail(platform::kErrorInsufficientBuffer);
    std::memcpy(buffer, bytes.data(), bytes.size());
    return true;
}

bool SetupDevices::RemoveDevice(platform::Handle set, std::uint32_t index) {
    Entry* entry = Member(set, index);
    if (entry == nullptr) return false;
    if (entry->device.removeError != 0) return Fail(entry->device.removeError);
    // Later Member calls on this device through any set fail with no such devinst.
    entry->installed = false;
    return true;
}

bool SetupDevices::DestroyDeviceInfoList(platform::Handle set) {
    // erase returns 1 only for a live set, so destroying twice or an unknown handle fails.
    return m_sets.erase(set) == 1 || Fail(platform::kErrorInvalidHandle);
}

}  // namespace sim
