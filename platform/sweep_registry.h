#pragma once
// The registry as the clean-up library uses it: ANSI names, reads and writes, deletions.
// Results are Windows' system error codes (0 = success). Keys come from registry_read.h.
#include <cstdint>

#include "platform/registry_read.h"

namespace platform {

constexpr std::uint32_t kKeyAllAccess = 0xF003F;

class ISweepRegistry {
public:
    virtual ~ISweepRegistry() = default;

    // As RegOpenKeyExA; *key is 0 on failure. A path that begins with '\' is refused by the
    // NT family (161) and accepted by the Windows 95 family.
    virtual std::int32_t OpenKey(RegKey parent, const char* subKey, std::uint32_t access,
                                 RegKey* key) = 0;
    // As RegEnumKeyExA with a buffer of `size` bytes: 234 when the name and its terminator do
    // not fit, 259 past the last subkey.
    virtual std::int32_t EnumKey(RegKey key, std::uint32_t index, char* name,
                                 std::uint32_t size) = 0;
    // As RegQueryValueExA: strings in the ANSI code page; 234 when the data does not fit.
    // The data is not terminated unless the stored value carries its terminator.
    virtual std::int32_t QueryValue(RegKey key, const char* name, std::uint32_t* type,
                                    void* data, std::uint32_t* size) = 0;
    // The number of subkeys, as RegQueryInfoKeyA reports it.
    virtual std::int32_t QuerySubKeyCount(RegKey key, std::uint32_t* count) = 0;
    virtual std::int32_t SetValue(RegKey key, const char* name, std::uint32_t type,
                                  const void* data, std::uint32_t size) = 0;
    // As RegDeleteKeyA: the NT family refuses a key that has subkeys (5); the Windows 95
    // family deletes it with all its subkeys.
    virtual std::int32_t DeleteKey(RegKey key, const char* subKey) = 0;
    virtual std::int32_t DeleteValue(RegKey key, const char* name) = 0;
    virtual std::int32_t FlushKey(RegKey key) = 0;
    virtual std::int32_t CloseKey(RegKey key) = 0;
};

}  // namespace platform
