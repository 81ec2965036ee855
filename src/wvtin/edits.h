// The flip, which Delaunay enforcement shares with the local edits.
#pragma once

#include "wvtin/tin.h"

namespace tin {

/// The two triangles of an edge, which runs from a to b:
///
///           c
///      ca /   \ bc
///        a --- b      left is above, right below
///      ad \   / db
///           d
struct QuadEdge {
    TIN_Id edge;
    TIN_Id left, right;
    TIN_Id a, b, c, d;
    TIN_Id bc, ca, ad, db;
};

/// Whether the edge is unconstrained and has both its triangles. A deleted edge has neither.
bool isFlippable(const TIN_Edge& edge);

/// For an edge that has both its triangles.
QuadEdge InitQuadEdge(const TIN_Tin* tin, TIN_Id edgeId);

/// Makes the edge join c and d, if both new triangles would be strictly counter-clockwise.
bool RotateQuad(TIN_Tin* tin, const QuadEdge& quad);

}  // namespace tin
