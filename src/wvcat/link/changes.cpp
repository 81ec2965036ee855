/*
 * Stores links of the parent and child levels and wakes the work that may now get further. The
 * setters go through change(), which compares old and new value; only a real difference sets
 * ctx.progress and wakes anything, so repeating a decision does not keep the passes going. What is
 * woken is what lies around the link: the edges and triangles beside it, and the candidates listed
 * for it.
 */
#include "wvcat/link/changes.h"

namespace cat {
namespace {

/// Returns whether the link had another value.
bool change(CatLinkContext& ctx, TIN_Id& link, TIN_Id value) {
    if (std::exchange(link, value) == value) return false;
    ctx.progress = true;
    return true;
}

void wakeAroundParentEdge(CatLinkContext& ctx, TIN_Id parentEdge) {
    ctx.openParentEdges.wake(parentEdge);
    for (const TIN_Id tri : ctx.parent.edges[parentEdge].tri) ctx.openParentTris.wake(tri);
    // A candidate is woken in both lists, since the change may leave it one possible edge or alter
    // which edges a guess by distance can choose from.
    ctx.possibleSplits.forEach(parentEdge, [&](TIN_Id candidate) {
        ctx.openSplits.wake(candidate);
        ctx.splitsToGuess.wake(candidate);
    });
}

void wakeAroundParentTri(CatLinkContext& ctx, TIN_Id parentTri) {
    ctx.openParentTris.wake(parentTri);
    for (const TIN_Id edge : ctx.parent.tris[parentTri].edge) ctx.openParentEdges.wake(edge);
}

void wakeAroundChildEdge(CatLinkContext& ctx, TIN_Id childEdge) {
    ctx.edgesToForce.wake(childEdge);
    ctx.possibleParents.forEach(childEdge, [&](TIN_Id edge) { ctx.openParentEdges.wake(edge); });
}

void wakeNeighbours(CatLinkContext& ctx, TIN_Id childTri) {
    if (childTri == nil) return;
    for (const TIN_Id edge : ctx.child.tris[childTri].edge) {
        ctx.openChildTris.wake(ctx.child.across(edge, childTri));
    }
}

}  // namespace

void setLinksOfParentEdge(CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id split, EdgePair children) {
    TIN_Edge& parent = ctx.parent.edges[parentEdge];
    // The results are joined with |= because || would skip the later calls after a first change
    // and leave the children unstored.
    bool changed = change(ctx, parent.split, split);
    changed |= change(ctx, parent.child[0], children[0]);
    changed |= change(ctx, parent.child[1], children[1]);
    if (changed) wakeAroundParentEdge(ctx, parentEdge);

    // Nil and undecided are no vertices and must not index the split map.
    if (isReal(split) && change(ctx, ctx.splitMap[split], parentEdge)) {
        for (const TIN_Id edge : ctx.childEdgesAt(split)) wakeAroundChildEdge(ctx, edge);
    }
}

void setChildOfTri(CatLinkContext& ctx, TIN_Id parentTri, int slot, TIN_Id childTri) {
    if (change(ctx, ctx.parent.tris[parentTri].child[slot], childTri)) {
        wakeAroundParentTri(ctx, parentTri);
    }
}

void markCompleted(CatLinkContext& ctx, TIN_Id parentTri) {
    ctx.completed[parentTri] = true;
    wakeAroundParentTri(ctx, parentTri);
}

void setParentOfEdge(CatLinkContext& ctx, TIN_Id childEdge, TIN_Id parentEdge) {
    TIN_Edge& child = ctx.child.edges[childEdge];
    // This must come before the change, while the old parent can still be read. Going from
    // undecided to a real parent or nil adds 0 - 1 = -1; going from nil to a real parent adds 1 -
    // 1 = 0.
    ctx.undecidedChildEdges += isDecided(child.parent) - isDecided(parentEdge);
    if (!change(ctx, child.parent, parentEdge)) return;
    wakeAroundChildEdge(ctx, childEdge);
    if (parentEdge != nil) return;
    // Each triangle is a neighbour of the other, so when the edge has both, both are woken along
    // with those around them.
    for (const TIN_Id tri : child.tri) wakeNeighbours(ctx, tri);
}

void setParentTriBeside(CatLinkContext& ctx, TIN_Id childEdge, int side, TIN_Id parentTri) {
    if (change(ctx, ctx.parentTrisBeside[childEdge][side], parentTri)) {
        wakeAroundChildEdge(ctx, childEdge);
    }
}

// The triangle itself is not woken, and unlinkedChildTris is left to the caller.
void setParentOfTri(CatLinkContext& ctx, TIN_Id childTri, TIN_Id parentTri) {
    TIN_Tri& child = ctx.child.tris[childTri];
    if (!change(ctx, child.parent, parentTri)) return;
    for (const TIN_Id edge : child.edge) wakeAroundChildEdge(ctx, edge);
    wakeNeighbours(ctx, childTri);
}

}  // namespace cat
