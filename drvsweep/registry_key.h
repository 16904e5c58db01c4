#pragma once
// An open registry key that closes itself, and reads of string values into fixed buffers.
#include <cstdint>

#include "platform/sweep.h"

namespace drvsweep {

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool Open(platform::RegKey parent, const char* path,
              std::uint32_t access = platform::kKeyAllAccess);
    void Close();
    bool IsOpen() const { return m_key != 0; }
    platform::RegKey Get() const { return m_key; }

    // Deletes a subkey; the system's status.
    std::int32_t DeleteSubKey(const char* name);
    // The value's text in buffer, always terminated: a value that fills the buffer without its
    // terminator is cut by one character. False when it is missing or larger than the buffer.
    bool ReadString(const char* name, char* buffer, std::uint32_t size);

private:
    platform::RegKey m_key = 0;
};

// Flushes the local-machine root, as the clean-up exports do when they end.
void FlushLocalMachine();

}  // namespace drvsweep
