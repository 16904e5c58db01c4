#pragma once
// CBvSystemDrivePtrArray: the player device's system drives, one per firmware component, in
// component order (element i holds component index i + 1). The array owns the drives.
#include <cstdint>
#include <string>

#include "drives/system_drive.h"
#include "firmware/owned_ptr_array.h"

class CBvSystemDrivePtrArray : public CBvOwnedPtrArray<CBvSystemDrive> {
public:
    explicit CBvSystemDrivePtrArray(uint32_t count, std::string objectName = "CBvSystemDrivePtrArray")
        : CBvOwnedPtrArray<CBvSystemDrive>(count, std::move(objectName), "CBvSystemDrive") {}

    // The drive at `index`, or null outside the array or where its allocation failed.
    CBvSystemDrive* At(uint32_t index) {
        CBvSystemDrive** element = ElementPtr(index);
        return element ? *element : nullptr;
    }
};
