// Topology alone cannot always tell which edge a new vertex splits: in a pinwheel of triangles,
// each new vertex has edges to both ends of two spokes. But a vertex morphs to a point on its own
// edge.
#include <limits>

#include "wvcat/link/rules.h"
#include "wvcat/link/steps.h"

namespace cat {
namespace {

/// Squared, in x and y, from where the vertex morphs to.
double DistanceToEdge(const CatLinkContext& ctx, TIN_Id vertex, TIN_Id parentEdge) {
    const G3D_Pt* target = TIN_GetMorphVertex(ctx.child.tin, vertex);
    const G2D_Pt point = (target ? target : TIN_GetVertex(ctx.child.tin, vertex))->xy();
    const auto& ends = ctx.parent.edges[parentEdge].vert;
    const G2D_Pt from = TIN_GetVertex(ctx.parent.tin, ends[0])->xy();
    const G2D_Pt to = TIN_GetVertex(ctx.parent.tin, ends[1])->xy();
    return G2D_DistanceToLineSegmentSq(&from, &to, &point);
}

/// Of the parent edges that it is shown, keeps the first that is nearest to a vertex.
struct NearestEdge {
    TIN_Id vertex;
    TIN_Id edge = nil;
    bool tied = false;
    double distance = std::numeric_limits<double>::infinity();

    void consider(const CatLinkContext& ctx, TIN_Id parentEdge) {
        const double to = DistanceToEdge(ctx, vertex, parentEdge);
        if (to == distance) tied = true;
        if (to < distance) *this = {vertex, parentEdge, false, to};
    }
};

/// Links a new vertex to the parent edge that it morphs nearest to, unless there is a tie.
void guessSplit(CatLinkContext& ctx, SplitCandidate& candidate) {
    const auto splitOf = [&](TIN_Id edge) { return ctx.parent.edges[edge].split; };
    std::erase_if(candidate.parentedgelist, [&](TIN_Id edge) {
        return isDecided(splitOf(edge)) && splitOf(edge) != candidate.vertex;
    });
    NearestEdge nearest{candidate.vertex};
    for (const TIN_Id edge : candidate.parentedgelist) {
        if (!isDecided(splitOf(edge))) nearest.consider(ctx, edge);
    }
    if (nearest.edge != nil && !nearest.tied) LinkSplitVertex(ctx, nearest.edge, candidate.vertex);
}

/// The nearest parent edge without children that a child edge could be half of, or nil.
TIN_Id nearestFreeEdge(const CatLinkContext& ctx, const TIN_Edge& child, TIN_Id newEnd) {
    NearestEdge nearest{newEnd};
    const auto consider = [&](TIN_Id parentEdge) {
        const TIN_Edge& parent = ctx.parent.edges[parentEdge];
        if (!isLive(parent) || isReal(parent.child[0])) return;
        if (endsAt(parent, otherEnd(child, newEnd))) nearest.consider(ctx, parentEdge);
    };
    const TIN_Id childTri = eitherTri(child);
    if (childTri == nil) {
        for (TIN_Id edge = 0; edge < ctx.parent.edges.size(); ++edge) consider(edge);
    } else if (const TIN_Id parentTri = ctx.child.parentOfTri(childTri); isReal(parentTri)) {
        for (const TIN_Id edge : ctx.parent.tris[parentTri].edge) consider(edge);
    }
    return nearest.edge;
}

/// The last resort, which accepts a tie and overrules an edge that dropped out.
void forceParentOfEdge(CatLinkContext& ctx, TIN_Id childEdge) {
    const TIN_Edge& child = ctx.child.edges[childEdge];
    const TIN_Id newEnd = child.vert[ctx.isNew(child.vert[0]) ? 0 : 1];
    if (!ctx.isNew(newEnd)) {
        LinkDuplicateEdges(ctx, childEdge);
        return;
    }
    const TIN_Id splitEdge = ctx.splitMap[newEnd];
    if (isDecided(splitEdge) && !endsAt(ctx.parent.edges[splitEdge], otherEnd(child, newEnd))) {
        return markInnerEdge(ctx, childEdge);
    }
    const TIN_Id parentEdge = nearestFreeEdge(ctx, child, newEnd);
    if (parentEdge != nil) LinkSplitVertex(ctx, parentEdge, newEnd);
}

void GuessSplitVertToParentEdge(CatLinkContext& ctx) {
    ctx.splitsToGuess.runPass([&](TIN_Id at) {
        guessSplit(ctx, ctx.splitCandidates[at]);
        return ctx.splitCandidates[at].parentedgelist.empty();
    });
}

}  // namespace

void HandleAmbiguousCases(CatLinkContext& ctx) {
    GuessSplitVertToParentEdge(ctx);
    if (ctx.progress) return;
    ctx.edgesToForce.runPass([&](TIN_Id edge) {
        const TIN_Edge& child = ctx.child.edges[edge];
        if (isLive(child) && !isDecided(child.parent)) forceParentOfEdge(ctx, edge);
        return isDecided(child.parent);
    });
}

}  // namespace cat
