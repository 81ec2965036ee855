// The memory of link graphs.
#pragma once

#include <type_traits>
#include <utility>

#include "libfltbhv/lnkModel.h"
#include "libkxflt/common/linkMemory.h"

namespace lnk {

/// Zeroed; null when there is no memory left.
template <class T>
T* allocate(std::size_t count = 1) {
    static_assert(std::is_trivial_v<T>);
    return static_cast<T*>(IMM_getmemoryz(count * sizeof(T)));
}

inline void initHeader(LnkHeader& object, LnkType type, std::uint32_t flags) {
    object.self = &object;
    object.type = type;
    object.flags = flags;
}

inline void retainGraph(LnkGraph& graph) {
    ++graph.users;
}

/// The last user frees the graph, whose nodes and arcs must have been removed by then.
inline void releaseGraph(LnkGraph& graph) {
    if (--graph.users > 0) return;
    IMM_freememory(graph.storedNodes);
    IMM_freememory(graph.storedArcs);
    IMM_freememory(&graph);
}

}  // namespace lnk
