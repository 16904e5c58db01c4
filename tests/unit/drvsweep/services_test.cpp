// InstallFilter, RemoveFilter and CheckServiceName against the simulated service manager.
#include <string>

#include "drvsweep/exports.h"
#include "sweep_pc.h"

namespace {

using namespace sweeptest;

// Every InstallFilter and RemoveFilter call starts its trace with this banner.
const std::string kBanner =
    "\nRuvezudu.zor Simple Installation Aid\n"
    "Installs and removes the Ruvezudu.zor file system filter service\n"
    "------------------------------------------------------------------\n";
const std::string kInstalled =
    "Driver successfully installed.\n\n"
    "For the driver to take effect, the system must now be restarted.\n"
    "Please restart the system after closing all applications and saving all data\n";
const std::string kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\bvfilter";
const char kDriverFile[] = "C:\\WINDOWS\\system32\\drivers\\bvfilter.sys";

TEST(InstallFilter, InstallsABootStartFilterThatLoadsFromTheDefaultPath) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    pc.Files().AddFile(kDriverFile);
    // The driver file already sits in the drivers folder, and the given source path is not
    // recorded. The service gets no ImagePath value and starts with start type 0, the boot start
    // named in the test.
    EXPECT_EQ(InstallFilter("bvfilter", "C:\\Setup\\bvfilter.sys"), 0u);
    EXPECT_EQ(pc.Trace(), kBanner + kInstalled);
    const sim::SimService* service = pc.Services().Find("bvfilter");
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(service->running);
    EXPECT_EQ(service->type, 2u);
    EXPECT_EQ(service->startType, 0u);
    EXPECT_EQ(service->displayName, "bvfilter");
    EXPECT_EQ(pc.String(kHklm, kServiceKey, "Group"), "filter");
    EXPECT_EQ(pc.String(kHklm, kServiceKey, "ImagePath"), "<missing>");
    pc.ExpectNothingOpen();
}

TEST(InstallFilter, ReusesAnExistingService) {
    SweepPc pc(sim::OsPreset::kWindows2000);
    pc.Files().AddFile("C:\\WINNT\\system32\\drivers\\bvfilter.sys");
    sim::SimService old;
    old.name = "bvfilter";
    old.displayName = "Old filter";
    old.imagePath = "C:\\Old\\bvfilter.sys";
    pc.Services().AddService(old);
    EXPECT_EQ(pc.String(kHklm, kServiceKey, "ImagePath"), "C:\\Old\\bvfilter.sys");
    // Given BvFilter while the existing service is bvfilter, the service is found and reused. Its
    // ImagePath is removed, and its old display name is kept.
    EXPECT_EQ(InstallFilter("BvFilter", "C:\\Setup\\bvfilter.sys"), 0u);
    EXPECT_EQ(pc.Trace(), kBanner + kInstalled);
    EXPECT_EQ(pc.String(kHklm, kServiceKey, "ImagePath"), "<missing>");
    EXPECT_TRUE(pc.Services().Find("bvfilter")->running);
    EXPECT_EQ(pc.Services().Find("bvfilter")->displayName, "Old filter");
}

// A service that cannot start goes again, and the caller still hears success; its handle is
// closed, so a later installation can create it afresh.
TEST(InstallFilter, DeletesAServiceThatCannotStart) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // With no driver file in the drivers folder, the start fails. The trace holds only the banner,
    // the service and its key are gone, and the result is still 0.
    EXPECT_EQ(InstallFilter("bvfilter", kDriverFile), 0u);
    EXPECT_EQ(pc.Trace(), kBanner);
    EXPECT_EQ(pc.Services().Find("bvfilter"), nullptr);
    EXPECT_FALSE(pc.HasKey(kHklm, kServiceKey));

    pc.Files().AddFile(kDriverFile);
    pc.ClearTrace();
    // Once the file exists, the same call creates the service afresh and reports success.
    EXPECT_EQ(InstallFilter("bvfilter", kDriverFile), 0u);
    EXPECT_EQ(pc.Trace(), kBanner + kInstalled);
    pc.ExpectNothingOpen();
}

TEST(InstallFilter, ReportsWhatKeepsTheServiceFromBeingCreated) {
    struct Case {
        sim::OsPreset preset;
        uint32_t managerError;
        bool markedForDeletion;
        uint32_t result;
        std::string trace;
    };
    const Case cases[] = {
        {sim::OsPreset::kWindowsXp, 5, false, 5,
         kBanner + "The Service Control Manager could not be opened.\nAccess is denied.\r\n"},
        {sim::OsPreset::kWindows98, 0, false, 120,
         kBanner + "The Service Control Manager could not be opened.\n"
                   "This function is not supported on this system.\r\n"},
        {sim::OsPreset::kWindowsXp, 0, true, 1072,
         kBanner + "Bvfilter could not be installed.\nThe specified service has been marked for deletion.\r\n"},
    };
    for (const Case& c : cases) {
        SweepPc pc(c.preset);
        pc.Services().SetManagerError(c.managerError);
        platform::Handle held = platform::kNullHandle, manager = platform::kNullHandle;
        if (c.markedForDeletion) {
            sim::SimService running;
            running.name = "bvfilter";
            pc.Services().AddService(running);
            manager = pc.Services().OpenManager(platform::kScManagerAllAccess);
            held = pc.Services().OpenService(manager, "bvfilter", platform::kServiceAllAccess);
            // Deleting through the held handle leaves the service marked for deletion until the
            // handle is closed.
            ASSERT_TRUE(pc.Services().DeleteService(held));
        }
        EXPECT_EQ(InstallFilter("bvfilter", kDriverFile), c.result);
        EXPECT_EQ(pc.Trace(), c.trace);
        // The test closes its own handles before the open-handle check, so only handles left by
        // the call count.
        if (c.markedForDeletion) {
            pc.Services().CloseServiceHandle(held);
            pc.Services().CloseServiceHandle(manager);
        }
        pc.ExpectNothingOpen();
    }
}

TEST(RemoveFilter, DeletesTheServiceOrReportsWhyNot) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    sim::SimService filter;
    filter.name = "bvfilter";
    pc.Services().AddService(filter);
    // The second argument plays no part here: "ignored" and nullptr give the same behaviour.
    EXPECT_EQ(RemoveFilter("bvfilter", "ignored"), 0u);
    EXPECT_EQ(pc.Trace(), kBanner);
    EXPECT_EQ(pc.Services().Find("bvfilter"), nullptr);
    EXPECT_FALSE(pc.HasKey(kHklm, kServiceKey));

    pc.ClearTrace();
    // With the service already gone, the result is 1060, and its message follows the banner
    // without the "could not be opened" line.
    EXPECT_EQ(RemoveFilter("bvfilter", nullptr), 1060u);
    EXPECT_EQ(pc.Trace(), kBanner + "The specified service does not exist as an installed service.\r\n");

    pc.Services().SetManagerError(5);
    pc.ClearTrace();
    EXPECT_EQ(RemoveFilter("bvfilter", nullptr), 5u);
    EXPECT_EQ(pc.Trace(), kBanner + "The Service Control Manager could not be opened.\nAccess is denied.\r\n");
    pc.ExpectNothingOpen();
}

// A deletion the manager refuses is an error for the caller, not a success.
TEST(RemoveFilter, ReportsARefusedDeletion) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    sim::SimService filter;
    filter.name = "bvfilter";
    filter.deleteError = platform::kErrorAccessDenied;
    pc.Services().AddService(filter);
    EXPECT_EQ(RemoveFilter("bvfilter", nullptr), 5u);
    // A refused deletion returns the error with only its message, and the service stays
    // registered.
    EXPECT_EQ(pc.Trace(), kBanner + "Access is denied.\r\n");
    EXPECT_NE(pc.Services().Find("bvfilter"), nullptr);
    pc.ExpectNothingOpen();
}

TEST(CheckServiceName, StopsAndDeletesAnExistingServiceOnXp) {
    struct Case {
        bool running;
        uint32_t openError, deleteError;
        int32_t result;
        std::string trace;
    };
    const std::string head = "\nOpening Service Manager\nChecking for existing service\nExisting service name found\n";
    const std::string opened = head + "\nOpened service handle OK; stopping service";
    // A failed stop is traced and deletion still goes ahead, returning 0. A failed open or failed
    // delete returns 1 and leaves the service in place.
    const Case cases[] = {
        {true, 0, 0, 0, opened + "\nService stopped\nService deleted\n"},
        {false, 0, 0, 0, opened + "\nFailed to stop service\nService deleted\n"},
        {true, 5, 0, 1, head + "\nFailed to open a handle to the service"},
        {true, 0, 5, 1, opened + "\nService stopped\nFailed to delete service\n"},
    };
    for (const Case& c : cases) {
        SweepPc pc(sim::OsPreset::kWindowsXp);
        sim::SimService recovery;
        recovery.name = "bvmp3rec";
        recovery.displayName = "Recovery driver";
        recovery.running = c.running;
        recovery.openError = c.openError;
        recovery.deleteError = c.deleteError;
        pc.Services().AddService(recovery);
        EXPECT_EQ(CheckServiceName("bvmp3rec"), c.result);
        EXPECT_EQ(pc.Trace(), c.trace);
        // The service is gone exactly when the result is 0.
        EXPECT_EQ(pc.Services().Find("bvmp3rec") == nullptr, c.result == 0);
        pc.ExpectNothingOpen();
    }
}

TEST(CheckServiceName, AServiceThatIsNotThereIsNoObstacle) {
    SweepPc pc(sim::OsPreset::kWindowsNt4);
    EXPECT_EQ(CheckServiceName("bvmp3rec"), 0);
    // A missing service and an unopenable manager both count as no obstacle and return 0, each
    // with its own trace.
    EXPECT_EQ(pc.Trace(), "\nOpening Service Manager\nChecking for existing service\nService not found\n");
    pc.Services().SetManagerError(5);
    pc.ClearTrace();
    EXPECT_EQ(CheckServiceName("bvmp3rec"), 0);
    EXPECT_EQ(pc.Trace(), "\nOpening Service Manager\nFailed to open Service Manager\n");
    pc.ExpectNothingOpen();
}

const std::string kClasses = "System\\CurrentControlSet\\Services\\Class\\";
// The fixed class key that the Windows 95 family check looks for.
const std::string kRecoveryClass = kClasses + "{6A2C41E7-5B90-4F3D-8E71-2C94B0D35A16}";

TEST(CheckServiceName, RemovesTheRecoveryClassOnTheWindows95Family) {
    for (sim::OsPreset preset : {sim::OsPreset::kWindows98, sim::OsPreset::kWindowsMe}) {
        SweepPc pc(preset);
        pc.SetString(kHklm, kRecoveryClass, "Class", "BvRecovery");
        pc.AddKey(kHklm, kRecoveryClass + "\\0000");
        pc.AddKey(kHklm, kClasses + "BvRecovery\\0000");
        pc.AddKey(kHklm, kClasses + "Net\\0000");
        // BVMP3REC finds the class the same way bvmp3rec does. On this family a removal returns 1,
        // where the XP path returns 0.
        EXPECT_EQ(CheckServiceName("BVMP3REC"), 1);
        EXPECT_EQ(pc.Trace(), "\nChecking for service\nService class found\nService class deleted\nService deleted\n");
        EXPECT_FALSE(pc.HasKey(kHklm, kRecoveryClass));
        EXPECT_FALSE(pc.HasKey(kHklm, kClasses + "BvRecovery"));
        // Only the GUID key and the subtree its Class value names are deleted; other classes stay.
        EXPECT_TRUE(pc.HasKey(kHklm, kClasses + "Net\\0000"));
        pc.ExpectNothingOpen();
    }
}

TEST(CheckServiceName, OnWindows98AnyOtherNameTouchesNothing) {
    SweepPc pc(sim::OsPreset::kWindows98);
    pc.SetString(kHklm, kRecoveryClass, "Class", "BvRecovery");
    // Any other name returns 0 after the first trace line and leaves the class key alone.
    EXPECT_EQ(CheckServiceName("bvfilter"), 0);
    EXPECT_EQ(pc.Trace(), "\nChecking for service\n");
    EXPECT_TRUE(pc.HasKey(kHklm, kRecoveryClass));
    // With the class key gone, even the recovery name returns 0, so a result of 1 requires that
    // key.
    pc.Pc().Reg().DeleteKey(kHklm, Wide(kRecoveryClass), true);
    pc.ClearTrace();
    EXPECT_EQ(CheckServiceName("bvmp3rec"), 0);
    EXPECT_EQ(pc.Trace(), "\nChecking for service\n");
}

// A class key without its class name: deleting "...\Class\" with no name would take every class.
TEST(CheckServiceName, AClassWithoutANameLeavesTheOtherClasses) {
    SweepPc pc(sim::OsPreset::kWindows98);
    pc.AddKey(kHklm, kRecoveryClass);
    pc.AddKey(kHklm, kClasses + "Net\\0000");
    // The GUID key alone is deleted and 1 returned. The trace lacks "Service deleted" because no
    // named subtree was taken.
    EXPECT_EQ(CheckServiceName("bvmp3rec"), 1);
    EXPECT_EQ(pc.Trace(), "\nChecking for service\nService class found\nService class deleted\n");
    EXPECT_TRUE(pc.HasKey(kHklm, kClasses + "Net\\0000"));
}

}  // namespace
