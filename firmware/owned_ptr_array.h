#pragma once
// CBvOwnedPtrArray: a CBvArray of pointers that owns what they point to. Every way an element
// can be replaced or dropped (SetAt, ZeroAll, SetSize, Free, destruction) destroys the object it
// held, so no order of operations leaks an element or destroys one twice.
#include <cstdint>
#include <new>
#include <string>

#include "firmware/array.h"

template <typename T>
class CBvOwnedPtrArray : public CBvArray<T*> {
public:
    // Fills every element with a new T named `elementName`; an element whose allocation failed
    // stays null, and the status tells only whether the block itself was allocated.
    CBvOwnedPtrArray(uint32_t count, std::string objectName, const std::string& elementName)
        : CBvArray<T*>(count, std::move(objectName)) {
        for (uint32_t i = 0; i < count && this->Data(); ++i) this->Data()[i] = new (std::nothrow) T(elementName);
    }
    ~CBvOwnedPtrArray() override { DestroyElements(); }

    // Takes ownership of `value` (made with new, or null) and destroys the element it replaces
    // (unless it is the same). An object another element already holds moves from there, so
    // that no object is ever held, and destroyed, twice. GetAt and ElementPtr only lend.
    int32_t SetAt(uint32_t index, T* value) override {
        T** element = this->ElementPtr(index);
        if (!element) return ERR_INDEX_RANGE;
        if (*element == value) return ERR_OK;
        for (uint32_t i = 0; value && i < this->GetSize(); ++i) {
            if (this->Data()[i] == value) this->Data()[i] = nullptr;
        }
        delete *element;
        *element = value;
        return ERR_OK;
    }
    void ZeroAll() override { DestroyElements(); }
    void Free() override {
        DestroyElements();
        CBvArray<T*>::Free();
    }

private:
    void DestroyElements() {
        for (uint32_t i = 0; this->Data() && i < this->GetSize(); ++i) {
            delete this->Data()[i];
            this->Data()[i] = nullptr;
        }
    }
};
