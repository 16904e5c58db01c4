#pragma once
// The simulated PC's devices as the Setup API knows them. A device information set is a
// snapshot: a device removed through the class installer keeps its place in the sets that
// hold it, but no longer answers for its properties. A device's registry keys belong to the
// test that seeds them; removing a device leaves them alone.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sweep_devices.h"
#include "platform/system_info.h"

namespace sim {

struct SimDevice {
    std::string enumerator;                // "USB", "SCSI", "USBSTOR", ...
    std::string classGuid;                 // "{...}"
    std::vector<std::string> hardwareIds;  // none: the property is missing (13)
    std::string driverKey;                 // "{class}\0001"; empty: missing
    std::string locationInfo;              // empty: missing
    bool present = true;
    uint32_t hardwareIdError = 0;          // reading the hardware ids fails with it
    uint32_t removeError = 0;              // the class installer's remove fails with it
};

class SetupDevices final : public platform::ISweepDevices {
public:
    explicit SetupDevices(platform::ISystemInfo& system) : m_system(system) {}

    // ---- set-up and inspection
    // Returns the device's number.
    size_t AddDevice(const SimDevice& device);
    bool IsInstalled(size_t number) const { return number < m_devices.size() && m_devices[number].installed; }
    size_t OpenSetCount() const { return m_sets.size(); }

    // ---- platform::ISweepDevices
    platform::Handle GetClassDevs(const char* classGuid, const char* enumerator,
                                  std::uint32_t flags) override;
    bool EnumDeviceInfo(platform::Handle set, std::uint32_t index) override;
    bool GetDeviceRegistryProperty(platform::Handle set, std::uint32_t index,
                                   std::uint32_t property, std::uint32_t* type, void* buffer,
                                   std::uint32_t size, std::uint32_t* required) override;
    bool RemoveDevice(platform::Handle set, std::uint32_t index) override;
    bool DestroyDeviceInfoList(platform::Handle set) override;

private:
    struct Entry {
        SimDevice device;
        bool installed = true;
    };
    bool Fail(uint32_t error);
    // The installed device at `index` of a set; null with the last error set otherwise.
    Entry* Member(platform::Handle set, std::uint32_t index);
    bool KnownEnumerator(const std::string& enumerator) const;

    platform::ISystemInfo& m_system;
    std::vector<Entry> m_devices;
    std::map<platform::Handle, std::vector<size_t>> m_sets;
    platform::Handle m_nextHandle = 0x6000;
};

}  // namespace sim
