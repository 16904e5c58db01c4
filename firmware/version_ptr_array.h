#pragma once
// CBvVersionInfoPtrArray: one version per firmware component; element i belongs to
// component index i + 1. The array owns the versions it points to.
#include <string>

#include "firmware/owned_ptr_array.h"
#include "firmware/version.h"

class CBvVersionInfoPtrArray : public CBvOwnedPtrArray<CBvVersionInfo> {
public:
    // Fills every element with a new 0.0.0 version; an element whose allocation failed stays
    // null, and the status tells only whether the block itself was allocated.
    explicit CBvVersionInfoPtrArray(uint32_t count, std::string objectName = "CBvVersionInfoPtrArray")
        : CBvOwnedPtrArray<CBvVersionInfo>(count, std::move(objectName), "CBvVersionInfo") {}
};
