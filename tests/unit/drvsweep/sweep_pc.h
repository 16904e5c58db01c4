// A simulated PC for the clean-up library's tests, with narrow-string helpers for seeding and
// reading back its registry and files, and the debug trace the library wrote.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/registry_read.h"
#include "sim/pc/sim_pc.h"

namespace sweeptest {

// The root keys are re-exported under short names so the test files can seed and check keys
// without spelling out the platform names.
constexpr platform::RegKey kHklm = platform::kHkeyLocalMachine;
constexpr platform::RegKey kHkcu = platform::kHkeyCurrentUser;
constexpr platform::RegKey kHkcr = platform::kHkeyClassesRoot;

// Each char becomes one wchar_t by its value, so the text only comes through unchanged for plain
// ASCII.
inline std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class SweepPc {
public:
    // The scoped PC lives as long as this object, and every accessor below reaches the same
    // simulated machine through it.
    explicit SweepPc(sim::OsPreset preset) : m_scope(preset) {}

    sim::SimPc& Pc() { return m_scope.Pc(); }
    sim::SweepPc& Sweep() { return m_scope.Pc().Sweep(); }
    sim::FileSandbox& Files() { return Sweep().Files(); }
    sim::SetupDevices& Devices() { return Sweep().Devices(); }
    sim::ServiceManager& Services() { return Sweep().Services(); }

    // Seeding and the HasKey check go straight to the simulator's registry with wide strings,
    // while String reads back through the narrow ISweepRegistry of the sweep side.
    void AddKey(platform::RegKey root, const std::string& path) { Pc().Reg().CreateKey(root, Wide(path)); }
    void SetString(platform::RegKey root, const std::string& path, const std::string& name,
                   const std::string& value) {
        Pc().Reg().SetString(root, Wide(path), Wide(name), Wide(value));
    }
    bool HasKey(platform::RegKey root, const std::string& path) { return Pc().Reg().KeyExists(root, Wide(path)); }
    // The value as text, "<missing>" when there is none.
    std::string String(platform::RegKey root, const std::string& path, const std::string& name) {
        platform::ISweepRegistry& reg = Sweep().Registry();
        platform::RegKey key = 0;
        // A key that cannot be opened gives "<missing>" just as a missing value does, so callers
        // cannot tell the two apart.
        if (reg.OpenKey(root, path.c_str(), platform::kKeyRead, &key) != 0) return "<missing>";
        char data[1024] = {};
        // One byte is held back so the buffer stays zero-terminated even when the value fills the
        // rest; the value's type is not asked for.
        uint32_t size = sizeof data - 1;
        const int32_t status = reg.QueryValue(key, name.c_str(), nullptr, data, &size);
        // The key is closed before the status is looked at, so a failed query still leaves no open
        // key for ExpectNothingOpen to find.
        reg.CloseKey(key);
        return status == 0 ? std::string(data) : "<missing>";
    }

    std::string Trace() { return Sweep().Host().DebugText(); }
    void ClearTrace() { Sweep().Host().ClearDebug(); }

    // Nothing the library opened is left open.
    void ExpectNothingOpen() {
        // Each counter is checked on its own, so a handle left open in any of the five places
        // shows up as its own failure.
        EXPECT_EQ(Pc().Reg().OpenKeyCount(), 0u);
        EXPECT_EQ(Files().OpenHandleCount(), 0u);
        EXPECT_EQ(Devices().OpenSetCount(), 0u);
        EXPECT_EQ(Sweep().Inf().OpenInfCount(), 0u);
        EXPECT_EQ(Services().OpenHandleCount(), 0u);
    }

private:
    sim::ScopedPc m_scope;
};

}  // namespace sweeptest
