/*
 * Reads the registry through the Win32 wide-character calls. The seam's RegKey becomes an HKEY
 * through ToWinKey, and each call's status code is returned unchanged.
 */
#include "platform/win32/registry_roots.h"
#include "platform/win32/services.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace win32 {

std::int32_t RegistryRead::OpenKey(RegKey parent, const std::wstring& subKey,
                                   std::uint32_t access, RegKey* key) {
    HKEY opened = nullptr;
    LONG result = ::RegOpenKeyExW(ToWinKey(parent), subKey.c_str(), 0, access, &opened);
    *key = result == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
    return result;
}

std::int32_t RegistryRead::EnumKey(RegKey key, std::uint32_t index, std::wstring* name) {
    wchar_t buffer[260];
    // The length is counted in characters, not bytes. On success the call rewrites it to the
    // name's length without the terminating zero, and assign uses that length.
    DWORD length = sizeof buffer / sizeof buffer[0];
    LONG result = ::RegEnumKeyExW(ToWinKey(key), index, buffer, &length, nullptr, nullptr, nullptr,
                                  nullptr);
    if (result == ERROR_SUCCESS) name->assign(buffer, length);
    return result;
}

std::int32_t RegistryRead::QueryValue(RegKey key, const std::wstring& valueName,
                                      std::uint32_t* type, void* data, std::uint32_t* size) {
    DWORD valueType = 0;
    // A null size pointer is passed to the system as null too. Otherwise the caller's capacity in
    // bytes goes in, and the value's size in bytes is written back whatever the result.
    DWORD length = size != nullptr ? *size : 0;
    LONG result = ::RegQueryValueExW(ToWinKey(key), valueName.c_str(), nullptr, &valueType,
                                     static_cast<BYTE*>(data), size != nullptr ? &length : nullptr);
    if (type != nullptr) *type = valueType;
    if (size != nullptr) *size = length;
    return result;
}

std::int32_t RegistryRead::CloseKey(RegKey key) { return ::RegCloseKey(ToWinKey(key)); }

}  // namespace win32
}  // namespace platform
