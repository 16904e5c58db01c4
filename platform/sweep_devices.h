#pragma once
// Devices known to the Setup API: device information sets, their registry properties, and
// removal through the class installer. A device is addressed by its index in the set.
// Failures return false (or kInvalidHandle) and set the thread's last system error.
#include <cstdint>

#include "platform/types.h"

namespace platform {

constexpr std::uint32_t kDigcfPresent = 0x2;
constexpr std::uint32_t kDigcfAllClasses = 0x4;

constexpr std::uint32_t kSpdrpHardwareId = 0x01;           // multi-string
constexpr std::uint32_t kSpdrpClassGuid = 0x08;            // "{...}"
constexpr std::uint32_t kSpdrpDriver = 0x09;               // driver key below the class key
constexpr std::uint32_t kSpdrpLocationInformation = 0x0D;

class ISweepDevices {
public:
    virtual ~ISweepDevices() = default;

    // As SetupDiGetClassDevsA. classGuid ("{...}") and enumerator may be null; flags 0 also
    // lists devices that are not present.
    virtual Handle GetClassDevs(const char* classGuid, const char* enumerator,
                                std::uint32_t flags) = 0;
    // False with 259 (no more items) past the last device.
    virtual bool EnumDeviceInfo(Handle set, std::uint32_t index) = 0;
    // As SetupDiGetDeviceRegistryPropertyA: 122 with *required set when the buffer is too
    // small, 13 (invalid data) when the device has no such property.
    virtual bool GetDeviceRegistryProperty(Handle set, std::uint32_t index,
                                           std::uint32_t property, std::uint32_t* type,
                                           void* buffer, std::uint32_t size,
                                           std::uint32_t* required) = 0;
    // The class installer with the remove function (DIF_REMOVE).
    virtual bool RemoveDevice(Handle set, std::uint32_t index) = 0;
    virtual bool DestroyDeviceInfoList(Handle set) = 0;
};

}  // namespace platform
