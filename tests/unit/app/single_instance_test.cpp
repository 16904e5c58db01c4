// The single-instance lock on the simulated PC, whose named objects are the PC's own: a second
// instance on the same PC sees the first.
#include "app/single_instance.h"

#include <gtest/gtest.h>

#include "app/config_info.h"
#include "app/status.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "sim/pc/sim_pc.h"

namespace {

const wchar_t kLockName[] = L"BvUpdaterApp.exeORV     KR-4471 Nova    ";

TEST(SingleInstance, TheSecondInstanceOnThePcFindsTheLockOfTheFirst) {
    static_assert(sizeof kLockName / sizeof kLockName[0] == 41, "40 characters, padding kept");
    CBvConfigInfo config;
    sim::ScopedPc scope;
    platform::System().SetLastError(platform::kErrorAlreadyExists);  // left from an earlier call
    EXPECT_EQ(CheckSingleInstance(config), ERR_OK);
    EXPECT_EQ(CheckSingleInstance(config), ERR_INSTANCE_EXISTS);

    // The lock carries exactly the 40-character name; the trimmed one is another object.
    platform::IKernel& kernel = platform::Kernel();
    ASSERT_NE(kernel.CreateMutex(false, kLockName), platform::kNullHandle);
    EXPECT_EQ(platform::System().GetLastError(), platform::kErrorAlreadyExists);
    ASSERT_NE(kernel.CreateMutex(false, L"BvUpdaterApp.exeORVKR-4471 Nova"), platform::kNullHandle);
    EXPECT_EQ(platform::System().GetLastError(), platform::kErrorSuccess);

    // Another PC knows nothing of it.
    sim::ScopedPc other;
    EXPECT_EQ(CheckSingleInstance(config), ERR_OK);
}

TEST(SingleInstance, ALockThatCannotBeCreatedIsReported) {
    CBvConfigInfo config;
    sim::ScopedPc scope;
    scope.Pc().FailNextMutexes(1);
    EXPECT_EQ(CheckSingleInstance(config), ERR_INSTANCE_LOCK);
    EXPECT_EQ(CheckSingleInstance(config), ERR_OK);
}

}  // namespace
