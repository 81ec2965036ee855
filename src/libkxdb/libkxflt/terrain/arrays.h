// The arrays that terrain nodes and engines are given.
#pragma once

#include <new>

#include "kx/ref.h"

namespace flt {

/// A block of zeros in the shared arena. It outlives its handle once something holds a reference
/// to it. Throws std::bad_alloc when there is no room.
template <class T>
kx::Owned<T[]> newSharedArray(std::size_t count) {
    kx::Owned<T[]> array(static_cast<T*>(kxCalloc(count, sizeof(T), kxGetSharedArena())));
    if (!array) throw std::bad_alloc();
    return array;
}

}  // namespace flt
