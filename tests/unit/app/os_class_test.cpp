/*
 * Checks that GetOsClass sorts Windows versions into the program's classes. It first does this
 * with the simulated PC's presets, then with any major.minor a test names, to probe the edges
 * between classes. VersionedPc forwards every platform service to an inner simulated PC, except
 * the version query, which it answers itself. Its ScopedPlatform member installs it as the current
 * platform for as long as it lives.
 */
#include "app/os_class.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "sim/pc/sim_pc.h"

namespace {

// Each preset maps to its expected class. Several versions share a class, and NT 4.0 falls in with
// the 95 family.
TEST(OsClass, ClassifiesEachWindowsVersion) {
    const struct {
        sim::OsPreset preset;
        int32_t osClass;
    } cases[] = {
        {sim::OsPreset::kWindows98, kBvOsWin95},
        {sim::OsPreset::kWindowsNt4, kBvOsWin95},  // 4.0: the platform is not looked at
        {sim::OsPreset::kWindowsMe, kBvOsWinMe},
        {sim::OsPreset::kWindows2000, kBvOsWin2000},
        {sim::OsPreset::kWindowsXp, kBvOsWinXp},
        // NT 6.0 onwards keep XP's transport and administrator check.
        {sim::OsPreset::kWindowsVista, kBvOsWinXp},
        {sim::OsPreset::kWindows7, kBvOsWinXp},
        {sim::OsPreset::kWindows10, kBvOsWinXp},
        {sim::OsPreset::kUnsupported, kBvOsUnsupported},  // 4.50, between 98 and Me
    };
    // A ScopedPc per row limits each preset to its own check, and the preset's name appears in any
    // failure.
    for (const auto& c : cases) {
        sim::ScopedPc scope(c.preset);
        EXPECT_EQ(GetOsClass(), c.osClass) << sim::PresetName(c.preset);
    }
}

// A simulated PC that reports whatever version the test names, for the edges between classes.
class VersionedPc final : public platform::IPlatform, private platform::ISystemInfo {
public:
    // Members start in declaration order (m_pc, m_version, m_scope), so the inner PC and the
    // version are ready before m_scope installs this object.
    VersionedPc(uint32_t major, uint32_t minor) : m_version{major, minor, 0, 0}, m_scope(*this) {}

    platform::IClock& Clock() override { return m_pc.Pc().Clock(); }
    // Returns this object through its private ISystemInfo base. GetVersion below then answers with
    // m_version, while the other system calls go to the inner PC.
    platform::ISystemInfo& System() override { return *this; }
    platform::IKernel& Kernel() override { return m_pc.Pc().Kernel(); }
    platform::IDeviceIo& DeviceIo() override { return m_pc.Pc().DeviceIo(); }
    platform::IModules& Modules() override { return m_pc.Pc().Modules(); }
    platform::IRegistryRead& RegistryRead() override { return m_pc.Pc().RegistryRead(); }
    platform::IResources& Resources() override { return m_pc.Pc().Resources(); }
    platform::ISecurity& Security() override { return m_pc.Pc().Security(); }
    platform::IUi& Ui() override { return m_pc.Pc().Ui(); }
    platform::IFiles& Files() override { return m_pc.Pc().Files(); }
    platform::IWindowSearch& WindowSearch() override { return m_pc.Pc().WindowSearch(); }

private:
    // The inner PC's own system info, which every forwarded query except GetVersion goes to.
    platform::ISystemInfo& Pc() { return m_pc.Pc().System(); }
    // The only query not forwarded: it reports the major and minor given to the constructor, with
    // zero for the other two fields.
    platform::OsVersion GetVersion() override { return m_version; }
    uint16_t GetUserDefaultLangId() override { return Pc().GetUserDefaultLangId(); }
    uint32_t GetLogicalDrives() override { return Pc().GetLogicalDrives(); }
    uint32_t GetDriveType(const std::wstring& rootPath) override { return Pc().GetDriveType(rootPath); }
    uint32_t GetLastError() override { return Pc().GetLastError(); }
    void SetLastError(uint32_t error) override { Pc().SetLastError(error); }

    sim::ScopedPc m_pc;
    platform::OsVersion m_version;
    // Declared last, so it is built after the objects it exposes and destroyed before them.
    platform::ScopedPlatform m_scope;
};

// As the rows show, 3.x is unsupported, 4.10 is in the 95 class, and 4.11 to 4.89 are unsupported.
// 4.90 and above is Me, 5.0 is 2000, and 5.2 and every later major land in the XP class.
TEST(OsClass, TheEdgesBetweenClasses) {
    const struct {
        uint32_t major, minor;
        int32_t osClass;
    } cases[] = {
        {3, 51, kBvOsUnsupported},  // NT 3.51
        {3, 95, kBvOsUnsupported},
        {4, 10, kBvOsWin95},
        {4, 11, kBvOsUnsupported},
        {4, 89, kBvOsUnsupported},
        {4, 90, kBvOsWinMe},
        {4, 99, kBvOsWinMe},
        {5, 0, kBvOsWin2000},
        {5, 2, kBvOsWinXp},  // Server 2003
        {6, 2, kBvOsWinXp},  // 8, and what 8.1 and later report without a manifest
        {6, 3, kBvOsWinXp},
        {10, 0, kBvOsWinXp},  // 10 and 11
    };
    // Each row builds its own VersionedPc, so GetOsClass sees the row's major.minor, and a failure
    // prints it as "major.minor".
    for (const auto& c : cases) {
        VersionedPc pc(c.major, c.minor);
        EXPECT_EQ(GetOsClass(), c.osClass) << c.major << "." << c.minor;
    }
}

}  // namespace
