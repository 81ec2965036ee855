// The steps by which one pair of levels is linked, in the order in which they first run.
#pragma once

#include "wvcat/link/context.h"

namespace cat {

/// Opens every link that CAT data did not give, lists the candidates, and makes the links that are
/// certain from the start: along the border of hidden ground, and between equal triangles.
void PopulateLinkContext(CatLinkContext& ctx);

/// Decides the child edges between triangles whose parents are known.
void LinkEdgesViaTris(CatLinkContext& ctx);

/// Links each parent edge that has one way left to go on.
void InferParentChildLinkage(CatLinkContext& ctx);

/// Links each new vertex that has one parent edge left to split.
void InferSplitVertToParentEdge(CatLinkContext& ctx);

/// Gives child triangles the parents of their neighbours across inner edges.
void InferChildParentLinkage(CatLinkContext& ctx);

/// For when the three passes get no further: guesses, and failing that forces each open child edge.
void HandleAmbiguousCases(CatLinkContext& ctx);

/// Gives a child triangle that is still without a parent the one that all its neighbours have.
void FindParentTris(CatLinkContext& ctx);

// These three raise nothing, and take a pair that was left half linked.

void ConvertUnknownsToNils(CatLinkContext& ctx);

/// Copies the splits of the parent edges to their triangles.
void SetTriSplits(CatLinkContext& ctx);

/// Marks each child triangle that is its parent over again.
void FlagClonedTris(CatLinkContext& ctx);

}  // namespace cat
