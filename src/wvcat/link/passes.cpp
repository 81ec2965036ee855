/*
 * Draws new links between a parent and a child level from those already made. LinkEdgesViaTris
 * walks all live parent triangles; the other passes each run a settling function over work lists
 * in the context, which returns true once an id is done with and false to let it sleep until
 * woken. The rules make the links, and their consequences can decide ids of any list, so current
 * state is read before acting. Edges and splits are settled by elimination, so their candidates
 * must be listed first.
 */
#include "wvcat/link/rules.h"
#include "wvcat/link/steps.h"

namespace cat {
namespace {

void linkEdgeViaTris(CatLinkContext& ctx, TIN_Id parentTri, TIN_Id childTri, TIN_Id childEdge) {
    const TIN_Edge& edge = ctx.child.edges[childEdge];
    if (!isLive(edge) || isDecided(edge.parent)) return;
    const TIN_Id otherParent = ctx.child.parentOfTri(ctx.child.across(childEdge, childTri));
    if (!isReal(otherParent)) return;
    if (otherParent == parentTri) return markInnerEdge(ctx, childEdge);

    // Two different parents can only meet on an edge they share, so the child edge is part of that
    // one. If they share none, it stays undecided.
    for (const TIN_Id parentEdge : ctx.parent.tris[parentTri].edge) {
        if (ctx.parent.across(parentEdge, parentTri) == otherParent) {
            return LinkEdge(ctx, parentEdge, childEdge);
        }
    }
}

/// Whether a parent triangle has all its children, and none of them has this child edge. One that
/// has dropped out says nothing about the edges that it shares.
bool excludesEdge(const CatLinkContext& ctx, TIN_Id parentTri, TIN_Id childEdge) {
    if (parentTri == nil || !ctx.completed[parentTri] || ctx.hasDroppedOut(parentTri)) return false;
    for (const TIN_Id childTri : ctx.parent.tris[parentTri].child) {
        if (isReal(childTri) && contains(ctx.child.tris[childTri].edge, childEdge)) return false;
    }
    return true;
}

// Nil counts as a decided parent: an edge with nil parents on both sides lies outside the parent
// level, and is no part of a parent edge either.
bool liesInsideOneParent(const CatLinkContext& ctx, const TIN_Edge& child) {
    if (contains(child.tri, nil)) return false;
    const TIN_Id left = ctx.child.parentOfTri(child.tri[TIN_LEFT_TRI]);
    return isDecided(left) && left == ctx.child.parentOfTri(child.tri[TIN_RIGHT_TRI]);
}

enum class Verdict { Possible, Impossible, Certain };

/// What the links so far say about a child edge as a part of a parent edge.
Verdict judgeEdge(const CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id childEdge) {
    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    const TIN_Edge& child = ctx.child.edges[childEdge];
    // Comes before the look at the child's own parent, so a completed triangle without this edge
    // outweighs even a link already made.
    for (const TIN_Id tri : parent.tri) {
        if (excludesEdge(ctx, tri, childEdge)) return Verdict::Impossible;
    }
    if (isDecided(child.parent)) {
        return child.parent == parentEdge ? Verdict::Certain : Verdict::Impossible;
    }
    // Child edge 3-20 fits parent edge 3-8 only if vertex 20 splits it. Once 20 is known to split
    // another edge, the pair is out.
    for (const TIN_Id end : child.vert) {
        if (!endsAt(parent, end) && ctx.splitsElsewhere(end, parentEdge)) {
            return Verdict::Impossible;
        }
    }
    for (const TIN_Id beside : ctx.parentTrisBeside[childEdge]) {
        if (isDecided(beside) && !contains(parent.tri, beside)) return Verdict::Impossible;
    }
    return liesInsideOneParent(ctx, child) ? Verdict::Impossible : Verdict::Possible;
}

// One certain half makes the pair certain, and one impossible half rules it out. A whole edge has
// nil as its second.
Verdict judgePair(const CatLinkContext& ctx, TIN_Id parentEdge, EdgePair pair) {
    const Verdict first = judgeEdge(ctx, parentEdge, pair[0]);
    if (first != Verdict::Possible || pair[1] == nil) return first;
    return judgeEdge(ctx, parentEdge, pair[1]);
}

void PrunePossibleChildrenList(CatLinkContext& ctx, TIN_Id parentEdge) {
    EdgePairList& pairs = ctx.candidates[parentEdge];
    // Going backwards, an erase shifts only pairs already judged. The pair is copied because
    // assign overwrites the storage it came from.
    for (auto i = std::ssize(pairs) - 1; i >= 0; --i) {
        const EdgePair pair = pairs[i];
        switch (judgePair(ctx, parentEdge, pair)) {
            case Verdict::Possible: break;
            case Verdict::Impossible: pairs.erase(pairs.begin() + i); break;
            case Verdict::Certain: return pairs.assign(1, pair);
        }
    }
}

bool settleParentEdge(CatLinkContext& ctx, TIN_Id parentEdge) {
    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    if (!isLive(parent)) return true;
    const bool bordersHidden = ctx.parent.sidesOf(parentEdge).hidden > 0;
    if (bordersHidden && !ctx.armed) return false;
    if (!contains(parent.child, undecided)) return true;

    PrunePossibleChildrenList(ctx, parentEdge);
    const EdgePairList& pairs = ctx.candidates[parentEdge];
    if (pairs.size() == 1) {
        // The nil beside a whole edge closes the second slot. LinkEdge may also refuse a half, so
        // the slots are read again below.
        for (const TIN_Id childEdge : pairs.front()) LinkEdge(ctx, parentEdge, childEdge);
    } else if (pairs.empty() && !bordersHidden) {
        EdgeDroppedOut(ctx, parentEdge);
    }
    return !contains(parent.child, undecided);
}

/// Leaves the candidate without edges once there is nothing more to learn from it.
bool settleSplit(CatLinkContext& ctx, SplitCandidate& candidate) {
    std::vector<TIN_Id>& edges = candidate.parentedgelist;
    const auto splitOf = [&](TIN_Id edge) { return ctx.parent.edges[edge].split; };
    const auto splitsHere = [&](TIN_Id edge) { return splitOf(edge) == candidate.vertex; };
    // Say vertex 20 could split edges 4, 7 and 9. If 4 proves unsplit and 9 is split elsewhere,
    // both go and 7 is split at 20. With two left, the candidate waits.
    if (std::none_of(edges.begin(), edges.end(), splitsHere)) {
        std::erase_if(edges, [&](TIN_Id edge) { return isDecided(splitOf(edge)); });
        if (edges.size() > 1) return false;
        if (!edges.empty()) LinkSplitVertex(ctx, edges.front(), candidate.vertex);
    }
    edges.clear();
    return true;
}

bool settleChildTri(CatLinkContext& ctx, TIN_Id childTri) {
    const TIN_Tri& child = ctx.child.tris[childTri];
    // Asks each neighbour to hand on its parent, which it does only across inner edges and once it
    // has one.
    for (const TIN_Id edge : child.edge) {
        if (isDecided(child.parent)) break;
        InferChildTriNeighbors(ctx, ctx.child.across(edge, childTri));
    }
    return isDecided(child.parent);
}

}  // namespace

void LinkEdgesViaTris(CatLinkContext& ctx) {
    for (TIN_Id parentTri = 0; parentTri < ctx.parent.tris.size(); ++parentTri) {
        if (!isLive(ctx.parent.tris[parentTri])) continue;
        for (const TIN_Id childTri : ctx.parent.tris[parentTri].child) {
            if (!isReal(childTri)) continue;
            for (const TIN_Id childEdge : ctx.child.tris[childTri].edge) {
                linkEdgeViaTris(ctx, parentTri, childTri, childEdge);
            }
        }
    }
}

void InferParentChildLinkage(CatLinkContext& ctx) {
    // A triangle cannot pass its check before the splits of its three edges are decided, so the
    // edges go first.
    ctx.openParentEdges.runPass([&](TIN_Id edge) { return settleParentEdge(ctx, edge); });
    ctx.openParentTris.runPass([&](TIN_Id tri) { return CheckForCompletedParentTri(ctx, tri); });
}

void InferSplitVertToParentEdge(CatLinkContext& ctx) {
    ctx.openSplits.runPass([&](TIN_Id at) { return settleSplit(ctx, ctx.splitCandidates[at]); });
}

void InferChildParentLinkage(CatLinkContext& ctx) {
    ctx.openChildTris.runPass([&](TIN_Id tri) { return settleChildTri(ctx, tri); });
}

}  // namespace cat
