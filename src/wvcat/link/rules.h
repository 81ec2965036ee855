// The linker's rules. Each makes one link and goes on to whatever that link decides. A link that
// contradicts those already made raises an exception.
#pragma once

#include "wvcat/link/context.h"

namespace cat {

/// Makes a child edge the whole of a parent edge, or one half, and then finds the other half. Does
/// nothing when the vertex between the halves is known not to split that edge. With a nil child,
/// says that the parent edge has no further one.
void LinkEdge(CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id childEdge);

/// Says that a child edge, undecided so far, is no part of any parent edge.
void markInnerEdge(CatLinkContext& ctx, TIN_Id childEdge);

/// Links a child edge to the unsplit parent edge between the same vertices, if there is one, and
/// returns whether the child edge now has a real parent.
bool LinkDuplicateEdges(CatLinkContext& ctx, TIN_Id childEdge);

/// Splits a parent edge at a new vertex, even if the edge was thought to have dropped out or its
/// halves to be inner edges. Does nothing when the vertex splits another edge.
void LinkSplitVertex(CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id vertex);

/// Either may be nil: the child lies outside the parent level, or the parent has a hole.
void LinkTri(CatLinkContext& ctx, TIN_Id parentTri, TIN_Id childTri);

/// Hands a child triangle's parent, once decided, to its neighbours across inner edges. Takes nil.
void InferChildTriNeighbors(CatLinkContext& ctx, TIN_Id childTri);

/// Whether a parent triangle has all the children that its split edges call for. If so, its other
/// slots are closed. Takes nil.
bool CheckForCompletedParentTri(CatLinkContext& ctx, TIN_Id parentTri);

/// Says that nothing of a parent edge is left in the child level, nor of its visible triangles.
void EdgeDroppedOut(CatLinkContext& ctx, TIN_Id parentEdge);

}  // namespace cat
