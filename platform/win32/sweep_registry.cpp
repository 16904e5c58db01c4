/*
 * Wraps the ANSI registry calls behind SweepRegistry, turning each RegKey into an HKEY through
 * ToWinKey. Every Windows status code is returned unchanged as a signed integer, so ERROR_SUCCESS
 * (zero) means success. A key is opened with OpenKey, then read, enumerated or changed through the
 * other methods, and released with CloseKey.
 */
#include "platform/win32/registry_roots.h"
#include "platform/win32/sweep_classes.h"
#include "platform/win32/sweep_windows_api.h"

namespace platform {
namespace win32 {

std::int32_t SweepRegistry::OpenKey(RegKey parent, const char* subKey, std::uint32_t access,
                                    RegKey* key) {
    HKEY opened = nullptr;
    const LONG result = ::RegOpenKeyExA(ToWinKey(parent), subKey, 0, access, &opened);
    *key = result == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
    return result;
}

std::int32_t SweepRegistry::EnumKey(RegKey key, std::uint32_t index, char* name,
                                    std::uint32_t size) {
    // The call reads the capacity from length and writes the name's length back, which is dropped
    // here. A buffer that is too small therefore shows only as ERROR_MORE_DATA.
    DWORD length = size;
    return ::RegEnumKeyExA(ToWinKey(key), index, name, &length, nullptr, nullptr, nullptr, nullptr);
}

std::int32_t SweepRegistry::QueryValue(RegKey key, const char* name, std::uint32_t* type,
                                       void* data, std::uint32_t* size) {
    DWORD valueType = 0;
    // A null size passes a null length pointer, which asks only for the type. Otherwise size
    // carries the capacity in and the bytes written or needed out.
    DWORD length = size != nullptr ? *size : 0;
    const LONG result = ::RegQueryValueExA(ToWinKey(key), name, nullptr, &valueType,
                                           static_cast<BYTE*>(data), size != nullptr ? &length : nullptr);
    if (type != nullptr) *type = valueType;
    if (size != nullptr) *size = length;
    return result;
}

std::int32_t SweepRegistry::QuerySubKeyCount(RegKey key, std::uint32_t* count) {
    DWORD subKeys = 0;
    const LONG result = ::RegQueryInfoKeyA(ToWinKey(key), nullptr, nullptr, nullptr, &subKeys,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr);
    *count = subKeys;
    return result;
}

std::int32_t SweepRegistry::SetValue(RegKey key, const char* name, std::uint32_t type,
                                     const void* data, std::uint32_t size) {
    return ::RegSetValueExA(ToWinKey(key), name, 0, type, static_cast<const BYTE*>(data), size);
}

std::int32_t SweepRegistry::DeleteKey(RegKey key, const char* subKey) {
    return ::RegDeleteKeyA(ToWinKey(key), subKey);
}

std::int32_t SweepRegistry::DeleteValue(RegKey key, const char* name) {
    return ::RegDeleteValueA(ToWinKey(key), name);
}

std::int32_t SweepRegistry::FlushKey(RegKey key) { return ::RegFlushKey(ToWinKey(key)); }

std::int32_t SweepRegistry::CloseKey(RegKey key) { return ::RegCloseKey(ToWinKey(key)); }

}  // namespace win32
}  // namespace platform
