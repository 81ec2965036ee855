// Every link changes through one of these. They note that a pass got somewhere, and wake whatever
// was waiting for that link. They draw no conclusions.
#pragma once

#include "wvcat/link/context.h"

namespace cat {

/// A real split is entered in the split map as well.
void setLinksOfParentEdge(CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id split, EdgePair children);

void setChildOfTri(CatLinkContext& ctx, TIN_Id parentTri, int slot, TIN_Id childTri);

/// This one is no link, and no progress.
void markCompleted(CatLinkContext& ctx, TIN_Id parentTri);

/// Keeps the count of undecided child edges.
void setParentOfEdge(CatLinkContext& ctx, TIN_Id childEdge, TIN_Id parentEdge);

void setParentTriBeside(CatLinkContext& ctx, TIN_Id childEdge, int side, TIN_Id parentTri);

void setParentOfTri(CatLinkContext& ctx, TIN_Id childTri, TIN_Id parentTri);

}  // namespace cat
