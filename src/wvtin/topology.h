// Redefining edges and triangles in place, for the edits and the strips.
#pragma once

#include <array>

#include "wvtin/tin.h"

namespace tin {

using Triple = std::array<TIN_Id, 3>;

/// Resets the edge's flags, triangles and links too. The index follows at once only while
/// TIN_KEEP_EDGES_SORTED is set.
void RedefineEdge(TIN_Tin* tin, TIN_Id edgeId, TIN_Id v0, TIN_Id v1);

/// These two reset all but `attrindex`, and may raise like TIN_DefineTri. The second trusts that
/// the vertices run counter-clockwise and that the edges join them.
void RedefineTri(TIN_Tin* tin, TIN_Id triId, TIN_Id a, TIN_Id b, TIN_Id c);
void RedefineTriWithEdges(TIN_Tin* tin, TIN_Id triId, const Triple& vertices, const Triple& edges);

void RemoveEdgeReferencesToTri(TIN_Tin* tin, TIN_Id triId);

/// After a change to the triangles: neither the strips nor the triangle index can be trusted.
void forgetStripsAndTriIndex(TIN_Tin* tin);

}  // namespace tin
