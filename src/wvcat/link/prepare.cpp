#include <numeric>

#include "wvcat/link/rules.h"
#include "wvcat/link/steps.h"

namespace cat {
namespace {

/// With more edges than this at a vertex, it pays to search from an edge's other end.
constexpr std::uint32_t largeFan = 32;

std::vector<TIN_Id> allIds(std::size_t count) {
    std::vector<TIN_Id> ids(count);
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

void EraseParentChildLinkage(CatLinkContext& ctx) {
    ctx.replaceInAllLinks(nil, undecided);
    for (TIN_Edge& edge : ctx.parent.edges) edge.split = undecided;
}

void makeTables(CatLinkContext& ctx) {
    const auto lacksParent = [](const auto& child) {
        return isLive(child) && !isDecided(child.parent);
    };
    for (const TIN_Edge& edge : ctx.child.edges) ctx.undecidedChildEdges += lacksParent(edge);
    for (const TIN_Tri& tri : ctx.child.tris) ctx.unlinkedChildTris += lacksParent(tri);

    ctx.splitMap.assign(TIN_NumVertices(ctx.child.tin), undecided);
    for (const TIN_Edge& edge : ctx.parent.edges) {
        if (isLive(edge)) ctx.splitMap[edge.vert[0]] = ctx.splitMap[edge.vert[1]] = nil;
    }
    ctx.parentTrisBeside.assign(ctx.child.edges.size(), {undecided, undecided});
    ctx.completed.assign(ctx.parent.tris.size(), false);
    ctx.candidates.resize(ctx.parent.edges.size());
    ctx.unlinkedsplitvertarray.assign(ctx.splitMap.size(), nil);
    ctx.childNodes.reset(TINND_NewTinNodeList(ctx.child.tin));
    ctx.openParentTris = allIds(ctx.parent.tris.size());
    ctx.openChildTris = allIds(ctx.child.tris.size());
}

/// Any part of a parent edge keeps one of its ends.
void markUnparentableEdges(CatLinkContext& ctx) {
    for (TIN_Id id = 0; id < ctx.child.edges.size(); ++id) {
        const TIN_Edge& edge = ctx.child.edges[id];
        if (!isLive(edge) || isDecided(edge.parent)) continue;
        if (ctx.isNew(edge.vert[0]) && ctx.isNew(edge.vert[1])) markInnerEdge(ctx, id);
    }
}

/// Whether a child edge could lie on the border of hidden ground, which the child level may lack on
/// either side.
bool fitsHiddenBorder(const CatLinkContext& ctx, TIN_Id childEdge) {
    const SideCounts sides = ctx.child.sidesOf(childEdge);
    return sides.visible == 1 || sides.hidden == 1;
}

bool couldBeHalf(const CatLinkContext& ctx, TIN_Id childEdge, bool ofHiddenBorder) {
    if (childEdge == nil || isDecided(ctx.child.edges[childEdge].parent)) return false;
    return !ofHiddenBorder || fitsHiddenBorder(ctx, childEdge);
}

void notePossibleSplit(CatLinkContext& ctx, TIN_Id vertex, TIN_Id parentEdge) {
    TIN_Id& place = ctx.unlinkedsplitvertarray[vertex];
    if (place == nil) {
        place = static_cast<TIN_Id>(ctx.splitCandidates.size());
        ctx.splitCandidates.push_back({vertex, {}});
    }
    // Parent edges are taken in order and meet a vertex once, so the list is sorted and unique.
    ctx.splitCandidates[place].parentedgelist.push_back(parentEdge);
}

/// Which end of a parent edge to look from. Always taking the first would cost the square of the
/// number of edges at the hub of a large fan.
int endToSearchFrom(const CatLinkContext& ctx, const TIN_Edge& parent) {
    const auto fanSize = [&](int end) {
        return TINND_NumEdgesInNode(TINND_GetNode(ctx.childNodes.get(), parent.vert[end]));
    };
    return fanSize(0) > std::max(largeFan, fanSize(1)) ? 1 : 0;
}

/// Lists the pairs of child edges that lead from end to end of a parent edge by way of a new
/// vertex.
void findPossibleHalves(CatLinkContext& ctx, TIN_Id parentEdge, bool hiddenBorder) {
    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    const int from = endToSearchFrom(ctx, parent);
    const TINND_Node* fan = TINND_GetNode(ctx.childNodes.get(), parent.vert[from]);
    for (std::uint32_t i = 0; i < TINND_NumEdgesInNode(fan); ++i) {
        const TIN_Id first = TINND_GetNodeEdgeId(fan, i);
        const TIN_Id split = otherEnd(ctx.child.edges[first], parent.vert[from]);
        if (!ctx.isNew(split) || !couldBeHalf(ctx, first, hiddenBorder)) continue;
        const TIN_Id second = ctx.child.findEdge(split, parent.vert[1 - from]);
        if (!couldBeHalf(ctx, second, hiddenBorder)) continue;

        ctx.candidates[parentEdge].push_back({first, second});
        notePossibleSplit(ctx, split, parentEdge);
        if (hiddenBorder && ctx.child.sidesOf(first).isHiddenBorder() &&
            ctx.child.sidesOf(second).isHiddenBorder()) {
            ctx.candidates[parentEdge].clear();
            LinkEdge(ctx, parentEdge, first);
            LinkEdge(ctx, parentEdge, second);
            return;
        }
    }
}

void FindPossibleChildrenOfEdge(CatLinkContext& ctx, TIN_Id parentEdge) {
    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    const bool hiddenBorder = ctx.parent.sidesOf(parentEdge).isHiddenBorder();
    if (const TIN_Id whole = ctx.child.findEdge(parent.vert[0], parent.vert[1]); whole != nil) {
        ctx.candidates[parentEdge].push_back({whole, nil});
        if (hiddenBorder && fitsHiddenBorder(ctx, whole)) return LinkEdge(ctx, parentEdge, whole);
    }
    findPossibleHalves(ctx, parentEdge, hiddenBorder);
}

void FindClonedTris(CatLinkContext& ctx) {
    for (TIN_Id id = 0; id < ctx.child.tris.size(); ++id) {
        const TIN_Tri& child = ctx.child.tris[id];
        if (!isLive(child) || isDecided(child.parent)) continue;
        const auto [a, b, c] = child.vert;
        if (ctx.isNew(a) || ctx.isNew(b) || ctx.isNew(c)) continue;
        const TIN_Id parentTri = TIN_FindTri(ctx.parent.tin, a, b, c);
        if (parentTri == nil) continue;

        if (isCloned(ctx.parent.tris[parentTri])) {
            for (const TIN_Id edge : child.edge) LinkDuplicateEdges(ctx, edge);
        }
        LinkTri(ctx, parentTri, id);
    }
}

}  // namespace

void PopulateLinkContext(CatLinkContext& ctx) {
    EraseParentChildLinkage(ctx);
    makeTables(ctx);
    markUnparentableEdges(ctx);
    for (TIN_Id id = 0; id < ctx.parent.edges.size(); ++id) {
        if (!isLive(ctx.parent.edges[id])) continue;
        ctx.openParentEdges.push_back(id);
        FindPossibleChildrenOfEdge(ctx, id);
    }
    ctx.childNodes.reset();
    ctx.unlinkedsplitvertarray.clear();
    FindClonedTris(ctx);
}

}  // namespace cat
