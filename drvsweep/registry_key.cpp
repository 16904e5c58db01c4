/*
 * Wraps one handle from the platform's sweep registry. Open first closes any key already held, and
 * Close releases the handle only when one is held, then resets it to 0. The reads and deletions
 * work on whatever handle is held at the time.
 */
#include "drvsweep/registry_key.h"

namespace drvsweep {

bool RegistryKey::Open(platform::RegKey parent, const char* path, std::uint32_t access) {
    Close();
    return platform::Sweep().Registry().OpenKey(parent, path, access, &m_key) == 0;
}

void RegistryKey::Close() {
    if (m_key != 0) platform::Sweep().Registry().CloseKey(m_key);
    m_key = 0;
}

std::int32_t RegistryKey::DeleteSubKey(const char* name) {
    return platform::Sweep().Registry().DeleteKey(m_key, name);
}

bool RegistryKey::ReadString(const char* name, char* buffer, std::uint32_t size) {
    std::uint32_t length = size;
    if (platform::Sweep().Registry().QueryValue(m_key, name, nullptr, buffer, &length) != 0) {
        return false;
    }
    // A value that fills the buffer exactly returns length equal to size, so its last byte is
    // overwritten. For example, size 32 and length 32 put the terminator at index 31.
    buffer[length < size ? length : size - 1] = '\0';
    return true;
}

void FlushLocalMachine() { platform::Sweep().Registry().FlushKey(platform::kHkeyLocalMachine); }

}  // namespace drvsweep
