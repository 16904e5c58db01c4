#pragma once
// A device's hardware-id list (a multi-string) in a zero-filled buffer that grows on demand.
// The buffer is cleared before each read and keeps one zero byte beyond the size it reports, so
// an id is always terminated, also when the list the system wrote fills the buffer without its
// final terminators.
#include <cstdint>
#include <memory>

#include "platform/sweep.h"

namespace drvsweep {

// The buffer never grows to this size or beyond.
constexpr std::uint32_t kHardwareIdLimit = 5120;

class HardwareIdList {
public:
    // Replaces the buffer with a zero-filled one of `size` bytes; false when that fails.
    bool Allocate(std::uint32_t size);
    void Free();
    bool IsAllocated() const { return m_data != nullptr; }
    std::uint32_t Size() const { return m_size; }

    // Reads the device's list; the system's status, and *required on 122.
    std::uint32_t Read(platform::Handle set, std::uint32_t index, std::uint32_t* required);

    // The ids of the last list read, in order; null after the last one.
    const char* First() const;
    const char* Next(const char* id) const;

private:
    std::unique_ptr<char[]> m_data;
    std::uint32_t m_size = 0;
    std::uint32_t m_length = 0;  // bytes the last read delivered
};

}  // namespace drvsweep
