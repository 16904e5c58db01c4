/*
 * Implements the device-set calls on SetupAPI's ANSI functions. GetClassDevs parses an optional
 * braced GUID string before it opens the set. Each call that acts on one device rebuilds its
 * SP_DEVINFO_DATA record from the set and index through Element, so the seam passes only a handle
 * and a number.
 */
#include <cstdio>

#include "platform/win32/sweep_classes.h"
#include "platform/win32/sweep_windows_api.h"

namespace platform {
namespace win32 {

namespace {

HDEVINFO ToSet(Handle set) { return reinterpret_cast<HDEVINFO>(set); }

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" as a GUID.
bool ParseGuid(const char* text, GUID* guid) {
    unsigned long data1 = 0;
    unsigned data2 = 0, data3 = 0;
    unsigned bytes[8] = {};
    int consumed = 0;
    // The text must be exactly 38 characters: all eleven fields must convert and %n must land at
    // the end. Trailing text, a missing brace or a short field is rejected.
    if (std::sscanf(text, "{%8lx-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}%n", &data1, &data2, &data3,
                    &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6],
                    &bytes[7], &consumed) != 11 ||
        consumed != 38) {
        return false;
    }
    guid->Data1 = data1;
    guid->Data2 = static_cast<unsigned short>(data2);
    guid->Data3 = static_cast<unsigned short>(data3);
    for (int i = 0; i < 8; ++i) guid->Data4[i] = static_cast<unsigned char>(bytes[i]);
    return true;
}

// The set's element at index; the calls that take a device need its record.
bool Element(Handle set, std::uint32_t index, SP_DEVINFO_DATA* data) {
    // cbSize must be set before enumeration, or SetupAPI rejects the record.
    data->cbSize = sizeof *data;
    return ::SetupDiEnumDeviceInfo(ToSet(set), index, data) != FALSE;
}

}  // namespace

Handle SweepDevices::GetClassDevs(const char* classGuid, const char* enumerator,
                                  std::uint32_t flags) {
    GUID guid;
    // A null GUID means no class filter. A malformed one fails with ERROR_INVALID_PARAMETER and
    // returns the invalid handle, not a null one.
    if (classGuid != nullptr && !ParseGuid(classGuid, &guid)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return kInvalidHandle;
    }
    return reinterpret_cast<Handle>(
        ::SetupDiGetClassDevsA(classGuid != nullptr ? &guid : nullptr, enumerator, nullptr, flags));
}

// Only reports whether an element exists at index, so a caller can loop until it returns false.
bool SweepDevices::EnumDeviceInfo(Handle set, std::uint32_t index) {
    SP_DEVINFO_DATA data;
    return Element(set, index, &data);
}

bool SweepDevices::GetDeviceRegistryProperty(Handle set, std::uint32_t index,
                                             std::uint32_t property, std::uint32_t* type,
                                             void* buffer, std::uint32_t size,
                                             std::uint32_t* required) {
    SP_DEVINFO_DATA data;
    if (!Element(set, index, &data)) return false;
    DWORD valueType = 0;
    DWORD needed = 0;
    const BOOL ok = ::SetupDiGetDeviceRegistryPropertyA(ToSet(set), &data, property, &valueType,
                                                        static_cast<BYTE*>(buffer), size, &needed);
    // The type and required size are written even on failure, so a buffer that is too small still
    // yields the size needed.
    if (type != nullptr) *type = valueType;
    if (required != nullptr) *required = needed;
    return ok != FALSE;
}

bool SweepDevices::RemoveDevice(Handle set, std::uint32_t index) {
    SP_DEVINFO_DATA data;
    // DIF_REMOVE runs the class installer's removal for that one device. Nothing is attempted if
    // the index has no element.
    return Element(set, index, &data) &&
           ::SetupDiCallClassInstaller(DIF_REMOVE, ToSet(set), &data) != FALSE;
}

bool SweepDevices::DestroyDeviceInfoList(Handle set) {
    return ::SetupDiDestroyDeviceInfoList(ToSet(set)) != FALSE;
}

}  // namespace win32
}  // namespace platform
