// Data of which each cull process has a copy of its own, in the arena that they all share.
#pragma once

#include <array>

#include "kx/object.h"
#include "libkxspherepatch3/fatalError.h"

namespace spherepatch {

constexpr int MAXKXPIDS = 50;

/// Makes the counter from which processes draw their numbers, unless there is one. It must be there
/// before they are forked.
void makeProcessCounter();

/// The number of this process, drawn at the first call. Having no counter, or drawing MAXKXPIDS or
/// more, is a fatal error.
int processNumber();

/// Slot 0 holds a template, and slot k + 1 belongs to process k. Since no other process touches
/// that slot, there is no lock.
template <class T>
class MP : public kxObject {
public:
    /// The object of a slot. It is made at the first call, and then takes on the template's values.
    T* get(int index) {
        kx::Ref<T>& slot = array_.at(index);
        if (!slot) {
            slot = nodeCheck.exists(new (kxGetSharedArena()) T, "array[ind] != NULL");
            if (index != 0) slot->takeValuesOf(*get(0));
        }
        return slot.get();
    }

    T* ofThisProcess() { return get(processNumber() + 1); }

private:
    std::array<kx::Ref<T>, MAXKXPIDS + 1> array_;
};

}  // namespace spherepatch
