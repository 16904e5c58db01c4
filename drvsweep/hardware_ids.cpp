/*
 * Holds one device's hardware-id multi-string: Allocate sizes the buffer, Read fills it from the
 * device's property and First and Next walk the ids it delivered, so Read needs a buffer that
 * Allocate made.
 */
#include "drvsweep/hardware_ids.h"

#include <cstring>
#include <new>

namespace drvsweep {

bool HardwareIdList::Allocate(std::uint32_t size) {
    // The byte past size is never handed to the system, so it stays zero and strlen in Next ends
    // inside the buffer.
    m_data.reset(new (std::nothrow) char[size + 1]());
    m_size = m_data != nullptr ? size : 0;
    m_length = 0;
    return m_data != nullptr;
}

void HardwareIdList::Free() {
    m_data.reset();
    m_size = 0;
    m_length = 0;
}

std::uint32_t HardwareIdList::Read(platform::Handle set, std::uint32_t index,
                                   std::uint32_t* required) {
    *required = 0;
    m_length = 0;
    std::memset(m_data.get(), 0, m_size);  // what an earlier, longer list left is no id of this one
    if (!platform::Sweep().Devices().GetDeviceRegistryProperty(
            set, index, platform::kSpdrpHardwareId, nullptr, m_data.get(), m_size, required)) {
        return platform::Sweep().Host().GetLastError();
    }
    m_length = *required < m_size ? *required : m_size;
    return 0;
}

const char* HardwareIdList::First() const {
    return m_length > 0 && m_data[0] != '\0' ? m_data.get() : nullptr;
}

const char* HardwareIdList::Next(const char* id) const {
    const char* next = id + std::strlen(id) + 1;
    const char* end = m_data.get() + m_length;
    // An empty string also ends the walk.
    return next < end && *next != '\0' ? next : nullptr;
}

}  // namespace drvsweep
