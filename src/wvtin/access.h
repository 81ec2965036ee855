// Shorthands that the library's own sources share.
#pragma once

#include <algorithm>
#include <span>

#include "wvessential/wvassert.h"
#include "wvtin/tin.h"

namespace tin {

/// Fits an id of any kind.
constexpr TIN_Id nil = 0xffffffff;

inline bool isDeleted(const TIN_Edge& edge) {
    return (edge.flags & TIN_EDGE_DELETED) != 0;
}

inline bool isDeleted(const TIN_Tri& tri) {
    return (tri.flags & TIN_TRI_DELETED) != 0;
}

/// The triangle on the other side of an edge from `triId`, or nil.
inline TIN_Id triAcross(const TIN_Edge& edge, TIN_Id triId) {
    return edge.tri[edge.tri[TIN_LEFT_TRI] == triId ? TIN_RIGHT_TRI : TIN_LEFT_TRI];
}

/// Where an id first stands among a triangle's vertices or edges; 3 if it is not there.
inline int cornerOf(const TIN_Id (&triple)[3], TIN_Id id) {
    return static_cast<int>(std::find(triple, triple + 3, id) - triple);
}

/// Replaces the first of the ids that is `from`, if any is.
inline void replaceFirst(std::span<TIN_Id> ids, TIN_Id from, TIN_Id to) {
    const auto found = std::find(ids.begin(), ids.end(), from);
    if (found != ids.end()) *found = to;
}

/// A vertex by value. An address taken has the vertex table watch the vertex for a change there,
/// which a reader has no need of.
inline G3D_Pt vertexAt(const TIN_Tin* tin, TIN_Id vertId) {
    return G3D_PtTableGet(TIN_GetVertexTable(tin), vertId);
}

/// A vertex seen from above.
inline G2D_Pt vertexXY(const TIN_Tin* tin, TIN_Id vertId) {
    return vertexAt(tin, vertId).xy();
}

/// The entries of an array of ids, until its next change.
inline std::span<TIN_Id> idsOf(IntArray& array) {
    return {reinterpret_cast<TIN_Id*>(array.contiguous().data()), array.size()};
}

/// Makes an array hold `count` zeros.
inline void resetMarks(CharArray& marks, std::uint32_t count) {
    marks.clear();
    marks.resize(count, 0);
}

/// Reports that `done` of `total` steps are done, in a stage that runs from `from` percent over
/// `share` percent. False when the reporter asks to stop.
inline bool reportProgress(WVRPT_Reporter* reporter, std::uint64_t done, std::uint64_t total,
                           int from = 0, int share = 100) {
    return WVRPT_UpdateProgressReport(reporter, from + static_cast<int>(done * share / total));
}

}  // namespace tin
