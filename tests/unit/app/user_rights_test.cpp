// The administrator check on the simulated PC, whose access check judges the descriptor the
// program builds and answers from the user's groups.
#include "app/user_rights.h"

#include <gtest/gtest.h>

#include "app/os_class.h"
#include "app/status.h"
#include "platform/errors.h"
#include "sim/pc/sim_pc.h"

namespace {

void ExpectAllReleased(sim::SimPc& pc) {
    EXPECT_EQ(pc.Rights().OpenTokenCount(), 0u);
    EXPECT_EQ(pc.Rights().LiveSidCount(), 0u);
}

TEST(UserRights, TheVersionClassDecidesWhetherAdministratorRightsAreNeeded) {
    const struct {
        sim::OsPreset preset;
        bool administrator;
        int32_t status;
        uint32_t accessChecks;
    } cases[] = {
        {sim::OsPreset::kWindows2000, false, ERR_NOT_ADMIN, 1},
        {sim::OsPreset::kWindows2000, true, ERR_OK, 1},
        {sim::OsPreset::kWindowsXp, false, ERR_NOT_ADMIN, 1},
        {sim::OsPreset::kWindowsXp, true, ERR_OK, 1},
        {sim::OsPreset::kWindowsVista, false, ERR_NOT_ADMIN, 1},
        {sim::OsPreset::kWindows10, false, ERR_NOT_ADMIN, 1},
        {sim::OsPreset::kWindows10, true, ERR_OK, 1},
        // No check at all: the Windows 95 family, NT 4.0 (class 0) and class 6, which then
        // fails later for want of a transport.
        {sim::OsPreset::kWindows98, false, ERR_OK, 0},
        {sim::OsPreset::kWindowsMe, false, ERR_OK, 0},
        {sim::OsPreset::kWindowsNt4, false, ERR_OK, 0},
        {sim::OsPreset::kUnsupported, false, ERR_OK, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << sim::PresetName(c.preset) << (c.administrator ? " admin" : " user"));
        sim::ScopedPc scope(c.preset);
        scope.Pc().SetAdministrator(c.administrator);
        EXPECT_EQ(CheckUserRights(), c.status);
        EXPECT_EQ(scope.Pc().Rights().AccessChecksRun(), c.accessChecks);
        ExpectAllReleased(scope.Pc());
    }
}

TEST(UserRights, AThreadThatImpersonatesIsJudgedByItsOwnToken) {
    sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
    scope.Pc().Rights().SetThreadToken(true);
    // The process token cannot be opened: only the thread's serves.
    scope.Pc().Rights().FailNext(sim::SecurityCall::kOpenProcessToken, platform::kErrorAccessDenied);
    EXPECT_NE(IsUserAdministrator(), 0);
    ExpectAllReleased(scope.Pc());
}

// An administrator whom any failing step leaves without an answer: 0, and nothing held.
TEST(UserRights, AnyFailingStepAnswersNoAndReleasesEverything) {
    const sim::SecurityCall calls[] = {
        sim::SecurityCall::kOpenThreadToken,  // another error than "no token" is not passed over
        sim::SecurityCall::kOpenProcessToken,
        sim::SecurityCall::kDuplicateToken,
        sim::SecurityCall::kAllocateAndInitializeSid,
        sim::SecurityCall::kInitializeSecurityDescriptor,
        sim::SecurityCall::kInitializeAcl,
        sim::SecurityCall::kAddAccessAllowedAce,
        sim::SecurityCall::kSetSecurityDescriptorDacl,
        sim::SecurityCall::kSetSecurityDescriptorGroup,
        sim::SecurityCall::kSetSecurityDescriptorOwner,
        sim::SecurityCall::kIsValidSecurityDescriptor,
        sim::SecurityCall::kAccessCheck,
    };
    for (sim::SecurityCall call : calls) {
        SCOPED_TRACE(static_cast<int>(call));
        sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
        ASSERT_NE(IsUserAdministrator(), 0);
        scope.Pc().Rights().FailNext(call, platform::kErrorAccessDenied);
        EXPECT_EQ(IsUserAdministrator(), 0);
        ExpectAllReleased(scope.Pc());
        EXPECT_EQ(scope.Pc().OpenHandleCount(), 0u);
    }
}

}  // namespace
