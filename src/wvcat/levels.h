// What the reader, the merger, the linker and the compiler all need to know of a terrain's levels:
// one network for each, the coarsest first, over one table of vertices and one of normals.
#pragma once

#include <algorithm>
#include <span>

#include "wvtin/tin.h"

namespace cat {

/// A link holds an id, or one of these two. It is decided unless it is `undecided`, which only the
/// linker stores, and real when it is neither.
constexpr TIN_Id nil = TIN_NIL_VERT;
constexpr TIN_Id undecided = nil - 1;

inline bool isDecided(TIN_Id link) {
    return link != undecided;
}

inline bool isReal(TIN_Id link) {
    return link < undecided;
}

inline bool contains(std::span<const TIN_Id> ids, TIN_Id id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

inline bool isLive(const TIN_Edge& edge) {
    return !(edge.flags & TIN_EDGE_DELETED);
}

inline bool isLive(const TIN_Tri& tri) {
    return !(tri.flags & TIN_TRI_DELETED);
}

inline bool isHidden(const TIN_Tri& tri) {
    return tri.flags & TIN_TRI_HIDDEN;
}

inline bool isCloned(const TIN_Tri& tri) {
    return tri.flags & TIN_TRI_CLONED;
}

/// Hidden ground that no coarser triangle leads to. Below the first level nothing can show it, and
/// a mesh makes no face of it.
inline bool isHiddenOrphan(const TIN_Tri& tri) {
    return isHidden(tri) && !isReal(tri.parent);
}

/// Which corner of the triangle a vertex is; it must be one.
inline int cornerOf(const TIN_Tri& tri, TIN_Id vertex) {
    return tri.vert[0] == vertex ? 0 : tri.vert[1] == vertex ? 1 : 2;
}

/// The triangle on the edge's left, or failing that on its right, or nil.
inline TIN_Id eitherTri(const TIN_Edge& edge) {
    return edge.tri[edge.tri[TIN_LEFT_TRI] != nil ? TIN_LEFT_TRI : TIN_RIGHT_TRI];
}

/// All of a level's elements by id. They hold until the next definition.
std::span<TIN_Edge> edgesOf(TIN_Tin* tin);
std::span<TIN_Tri> trisOf(TIN_Tin* tin);

/// Makes the levels up to this one if they are not there yet.
TIN_Tin* TinAtLOD(TIN_TinArray* tins, int level);

/// Like TIN_DefineTri, but gives nil when two corners are the same vertex.
TIN_Id defineTriUnlessCollapsed(TIN_Tin* tin, std::span<const TIN_Id, 3> corners);

}  // namespace cat
