#pragma once
// The clean-up library's ANSI registry on the simulated PC's one registry, with the key
// deletion and path rules of the preset's system family. Strings convert between the ANSI code
// page (Latin-1 here) and the registry's UTF-16.
#include "platform/sweep_registry.h"
#include "sim/pc/registry.h"

namespace sim {

class SweepRegistry final : public platform::ISweepRegistry {
public:
    SweepRegistry(Registry& registry, bool ntFamily) : m_registry(registry), m_nt(ntFamily) {}

    std::int32_t OpenKey(platform::RegKey parent, const char* subKey, std::uint32_t access,
                         platform::RegKey* key) override;
    std::int32_t EnumKey(platform::RegKey key, std::uint32_t index, char* name,
                         std::uint32_t size) override;
    std::int32_t QueryValue(platform::RegKey key, const char* name, std::uint32_t* type,
                            void* data, std::uint32_t* size) override;
    std::int32_t QuerySubKeyCount(platform::RegKey key, std::uint32_t* count) override;
    std::int32_t SetValue(platform::RegKey key, const char* name, std::uint32_t type,
                          const void* data, std::uint32_t size) override;
    std::int32_t DeleteKey(platform::RegKey key, const char* subKey) override;
    std::int32_t DeleteValue(platform::RegKey key, const char* name) override;
    std::int32_t FlushKey(platform::RegKey key) override;
    std::int32_t CloseKey(platform::RegKey key) override;

private:
    Registry& m_registry;
    bool m_nt;
};

}  // namespace sim
