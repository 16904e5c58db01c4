// The owning pointer array destroys every element it lets go of, exactly once, whichever of
// its operations lets go of it (the ASan build judges leaks and double frees as well).
#include "firmware/owned_ptr_array.h"

#include <gtest/gtest.h>

#include "drives/system_drive_ptr_array.h"

namespace {

struct Counted {
    explicit Counted(const std::string& name) : name(name) { ++alive; }
    ~Counted() { --alive; }
    std::string name;
    static inline int alive = 0;
};

TEST(OwnedPtrArray, EveryWayOfDroppingAnElementDestroysItOnce) {
    {
        CBvOwnedPtrArray<Counted> array(3, "Array", "Element");
        EXPECT_EQ(Counted::alive, 3);
        Counted* first = nullptr;
        ASSERT_EQ(array.GetAt(0, first), ERR_OK);
        EXPECT_EQ(first->name, "Element");

        EXPECT_EQ(array.SetAt(0, first), ERR_OK);  // the same object: kept
        EXPECT_EQ(Counted::alive, 3);
        EXPECT_EQ(array.SetAt(0, new Counted("Other")), ERR_OK);  // replaced: the old one goes
        EXPECT_EQ(Counted::alive, 3);
        Counted* spare = new Counted("Spare");
        EXPECT_EQ(array.SetAt(3, spare), ERR_INDEX_RANGE);  // refused: still the caller's
        delete spare;

        array.ZeroAll();
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_EQ(array.SetAt(1, new Counted("Again")), ERR_OK);
        array.SetSize(2);  // a fresh, empty block
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_EQ(array.GetSize(), 2u);
        EXPECT_EQ(array.SetAt(1, new Counted("Last")), ERR_OK);
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(OwnedPtrArray, TheSystemDriveArrayHoldsNamedDrives) {
    CBvSystemDrivePtrArray drives(4);
    EXPECT_EQ(drives.GetObjectName(), "CBvSystemDrivePtrArray");
    ASSERT_NE(drives.At(3), nullptr);
    EXPECT_EQ(drives.At(3)->GetObjectName(), "CBvSystemDrive");
    EXPECT_EQ(drives.At(4), nullptr);
    drives.Free();
    EXPECT_EQ(drives.At(0), nullptr);
}

}  // namespace
