/*
 * Owns one CBvVersionInfo per element. The constructor fills each element with a new version, and
 * SetAt, ZeroAll and Free delete whatever version an element drops.
 */
#include "firmware/version_ptr_array.h"

#include <new>

CBvVersionInfoPtrArray::CBvVersionInfoPtrArray(uint32_t count, std::string objectName)
    : CBvArray<CBvVersionInfo*>(count, std::move(objectName)) {
    for (uint32_t i = 0; i < count && Data(); ++i) Data()[i] = new (std::nothrow) CBvVersionInfo("CBvVersionInfo");
}

CBvVersionInfoPtrArray::~CBvVersionInfoPtrArray() { Free(); }

int32_t CBvVersionInfoPtrArray::SetAt(uint32_t index, CBvVersionInfo* value) {
    if (index >= GetSize() || !Data()) return ERR_INDEX_RANGE;
    CBvVersionInfo*& slot = Data()[index];
    if (slot == value) return ERR_OK;
    // A version held by another element leaves that element first, so the delete below never frees
    // an object still held elsewhere.
    for (uint32_t i = 0; value && i < GetSize(); ++i) {
        if (Data()[i] == value) Data()[i] = nullptr;
    }
    delete slot;
    slot = value;
    return ERR_OK;
}

void CBvVersionInfoPtrArray::ZeroAll() {
    for (uint32_t i = 0; Data() && i < GetSize(); ++i) {
        delete Data()[i];
        Data()[i] = nullptr;
    }
}

void CBvVersionInfoPtrArray::Free() {
    // The versions are deleted before the base Free releases the block of pointers.
    ZeroAll();
    CBvArray<CBvVersionInfo*>::Free();
}
