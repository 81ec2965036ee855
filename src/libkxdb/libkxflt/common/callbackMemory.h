// What the makers of callback records share.
#pragma once

#include <cstddef>
#include <new>

#include "kx/transforms.h"

namespace flt {

/// A copy in a block of the shared arena, with `extra` zero bytes behind it. Null if there is no
/// room.
template <class Data>
Data* toArena(const Data& data, std::size_t extra = 0) {
    void* block = kxCalloc(1, sizeof data + extra, kxGetSharedArena());
    return block ? new (block) Data(data) : nullptr;
}

/// `node` if it is a static transform and nothing more; otherwise null.
inline kxSCS* staticTransform(kxNode* node) {
    return node && node->isExactType(kxGetSCSClassType()) ? static_cast<kxSCS*>(node) : nullptr;
}

}  // namespace flt
