/*
 * Gives objects user data in numbered slots, and gives names to slots. Subclasses build their own
 * compare and copy on parentCompare and parentCopy, which insist on the same exact type.
 */
#include "kx/object.h"

#include <string>
#include <vector>

#include "frames/stages.h"
#include "memory/classType.h"

int getNamedUserDataSlot(const char* name) {
    static std::vector<std::string> names;
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        kx::retireWorkers();
        found = names.insert(found, name);
    }
    // Names are only ever appended, so a slot keeps its number; the first is 1.
    return 1 + static_cast<int>(found - names.begin());
}

KX_DEFINE_CLASS_TYPE(kxObject, kxMemory)

void kxObject::setUserData(int slot, void* data) {
    userData_[slot].replace(data);
    // Erased so that a cleared slot compares equal to one never set.
    if (!data) userData_.erase(slot);
}

void* kxObject::getUserData(int slot) const {
    const kx::Hold* data = userData_.find(slot);
    return data ? data->get() : nullptr;
}

int kxObject::parentCompare(const kxMemory* other) const {
    const bool equal = other && other->isExactType(getType()) &&
                       userData_ == static_cast<const kxObject*>(other)->userData_;
    // Unequal objects are ordered by address, not by contents.
    return equal ? 0 : kxMemory::compare(other);
}

int kxObject::parentCopy(const kxMemory* source) {
    if (!source || !source->isExactType(getType())) return 0;
    userData_ = kx::Table(static_cast<const kxObject*>(source)->userData_);
    return 1;
}
