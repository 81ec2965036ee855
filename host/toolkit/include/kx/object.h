// Objects that carry user data.
#pragma once

#include "kx/containers.h"
#include "kx/memory.h"
#include "kx/ref.h"

/// The slot, above 0, that goes by this name. The same name always gives the same slot.
KX_API int getNamedUserDataSlot(const char* name);

class KX_CLASS kxObject : public kxMemory {
public:
    static kxType* getClassType();

    kxObject() : kxMemory(getClassType()) {}

    /// The object holds a reference to data that is toolkit memory, and releases what was there
    /// before without freeing it. The forms without a slot use slot 0.
    void setUserData(int slot, void* data);
    void setUserData(void* data) { setUserData(0, data); }
    void* getUserData(int slot = 0) const;
    /// How many slots are filled.
    int getNumUserData() const { return static_cast<int>(userData_.size()); }

protected:
    explicit kxObject(kxType* type) : kxMemory(type) {}
    /// A copy shares the user data.
    kxObject(const kxObject&) = default;

    /// The first step of a `compare`: 0 when `other` is of this very type and has the same user
    /// data.
    int parentCompare(const kxMemory* other) const;
    /// The first step of a `copy`: takes the user data of `source`, or gives 0 if its type differs.
    int parentCopy(const kxMemory* source);

private:
    kx::Table<kx::Hold> userData_;
};

inline void kxUserDataSlot(kxObject* object, int slot, void* data) {
    object->setUserData(slot, data);
}
inline void* kxGetUserDataSlot(const kxObject* object, int slot) {
    return object->getUserData(slot);
}
inline int kxGetNumUserData(const kxObject* object) {
    return object->getNumUserData();
}

namespace kx {

/// An object that is its settings, and so compares and copies by them.
template <class Settings>
class ValueObject : public kxObject {
public:
    int compare(const kxMemory* other) const override {
        if (const int order = parentCompare(other)) return order;
        const bool equal = settings == static_cast<const ValueObject*>(other)->settings;
        return equal ? 0 : kxMemory::compare(other);
    }

    int copy(const kxMemory* source) override {
        if (!parentCopy(source)) return 0;
        settings = static_cast<const ValueObject*>(source)->settings;
        return 1;
    }

    Settings settings;

protected:
    explicit ValueObject(kxType* type) : kxObject(type) {}
};

}  // namespace kx
