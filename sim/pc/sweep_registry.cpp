/*
 * Adapts the simulated registry's wide-string interface to the clean-up library's ANSI calls.
 * Names and string data widen byte by byte on the way in and narrow unit by unit on the way out,
 * with '?' for units above 0xFF. The NT family rejects sub-key paths that start with a backslash.
 */
#include "sim/pc/sweep_registry.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace sim {

namespace {

// Each byte becomes the UTF-16 unit of the same value, read unsigned so bytes above 0x7F do not
// sign-extend: 0xE4 becomes U+00E4.
std::wstring Widen(const char* text) {
    std::wstring wide;
    for (const char* c = text; *c != '\0'; ++c) wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return wide;
}

bool IsString(std::uint32_t type) {
    return type == platform::kRegSz || type == platform::kRegExpandSz ||
           type == platform::kRegMultiSz;
}

}  // namespace

std::int32_t SweepRegistry::OpenKey(platform::RegKey parent, const char* subKey,
                                    std::uint32_t access, platform::RegKey* key) {
    // On the NT family a leading backslash fails with kErrorBadPathname and clears *key; on 9x the
    // path passes on unchanged.
    if (m_nt && subKey[0] == '\\') {
        *key = 0;
        return platform::kErrorBadPathname;
    }
    return m_registry.OpenKey(parent, Widen(subKey), access, key);
}

std::int32_t SweepRegistry::EnumKey(platform::RegKey key, std::uint32_t index, char* name,
                                    std::uint32_t size) {
    std::wstring wide;
    if (std::int32_t status = m_registry.EnumKey(key, index, &wide)) return status;
    // The size counts the terminator, so the name "Run" needs 4 and a size of 3 gives
    // kErrorMoreData.
    if (wide.size() + 1 > size) return platform::kErrorMoreData;
    for (size_t i = 0; i < wide.size(); ++i) {
        name[i] = wide[i] <= 0xFF ? static_cast<char>(wide[i]) : '?';
    }
    name[wide.size()] = '\0';
    return platform::kErrorSuccess;
}

// Strings are stored as UTF-16LE; each unit becomes one ANSI byte.
std::int32_t SweepRegistry::QueryValue(platform::RegKey key, const char* name,
                                       std::uint32_t* type, void* data, std::uint32_t* size) {
    const std::wstring wideName = Widen(name);
    std::uint32_t storedType = 0;
    std::uint32_t storedSize = 0;
    // The first query, with no buffer, only learns the type and the stored byte count; the second
    // fetches the bytes.
    if (std::int32_t status = m_registry.QueryValue(key, wideName, &storedType, nullptr, &storedSize)) {
        return status;
    }
    std::vector<uint8_t> stored(storedSize);
    m_registry.QueryValue(key, wideName, nullptr, stored.data(), &storedSize);
    std::vector<uint8_t> bytes;
    if (IsString(storedType)) {
        // Units are read little-endian, so the stored terminator comes through as a zero byte and
        // an odd trailing byte is dropped: "AB" with its terminator, 6 bytes, becomes 3.
        for (size_t i = 0; i + 1 < stored.size(); i += 2) {
            const unsigned unit = stored[i] | stored[i + 1] << 8;
            bytes.push_back(unit <= 0xFF ? static_cast<uint8_t>(unit) : '?');
        }
    } else {
        bytes = stored;
    }
    if (type != nullptr) *type = storedType;
    if (size == nullptr) return data == nullptr ? platform::kErrorSuccess
                                                : platform::kErrorInvalidParameter;
    const std::uint32_t room = *size;
    *size = static_cast<std::uint32_t>(bytes.size());
    if (data == nullptr) return platform::kErrorSuccess;
    if (room < bytes.size()) return platform::kErrorMoreData;
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return platform::kErrorSuccess;
}

std::int32_t SweepRegistry::QuerySubKeyCount(platform::RegKey key, std::uint32_t* count) {
    return m_registry.QuerySubKeyCount(key, count);
}

std::int32_t SweepRegistry::SetValue(platform::RegKey key, const char* name, std::uint32_t type,
                                     const void* data, std::uint32_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> stored;
    if (IsString(type)) {
        // Each ANSI byte becomes one zero-extended UTF-16 unit, doubling the size; size is taken
        // as given, so the terminator is stored only if the caller counted it.
        for (std::uint32_t i = 0; i < size; ++i) {
            stored.push_back(bytes[i]);
            stored.push_back(0);
        }
    } else {
        stored.assign(bytes, bytes + size);
    }
    return m_registry.SetValue(key, Widen(name), type, std::move(stored));
}

std::int32_t SweepRegistry::DeleteKey(platform::RegKey key, const char* subKey) {
    if (m_nt && subKey[0] == '\\') return platform::kErrorBadPathname;
    // The last argument is true only for the 9x family.
    return m_registry.DeleteKey(key, Widen(subKey), !m_nt);
}

std::int32_t SweepRegistry::DeleteValue(platform::RegKey key, const char* name) {
    return m_registry.DeleteValue(key, Widen(name));
}

std::int32_t SweepRegistry::FlushKey(platform::RegKey key) {
    std::uint32_t count = 0;
    // Flushing is only a sub-key count query on the key, so its status is that query's.
    return m_registry.QuerySubKeyCount(key, &count);
}

std::int32_t SweepRegistry::CloseKey(platform::RegKey key) { return m_registry.CloseKey(key); }

}  // namespace sim
