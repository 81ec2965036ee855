/*
 * Sets up the context for one pair of levels and makes the links that need no inference. Old nils
 * are opened before anything is counted, and the tables are filled before the search for
 * candidates, which reads the split map and the order of edges about each vertex. For each live
 * parent edge the search lists the child edges that could be its whole or its two halves, and
 * notes the vertex between halves as a possible split. The candidates are indexed last, when the
 * early links have been made and the lists no longer change here.
 */
#include "wvcat/link/rules.h"
#include "wvcat/link/steps.h"

namespace cat {
namespace {

void EraseParentChildLinkage(CatLinkContext& ctx) {
    // From here on nil means decided to be none, and no longer merely absent from the data. Real
    // links stay, but every split is opened, even on edges that keep their children.
    ctx.replaceInAllLinks(nil, undecided);
    for (TIN_Edge& edge : ctx.parent.edges) edge.split = undecided;
}

void makeTables(CatLinkContext& ctx) {
    const auto lacksParent = [](const auto& child) {
        return isLive(child) && !isDecided(child.parent);
    };
    for (const TIN_Edge& edge : ctx.child.edges) ctx.undecidedChildEdges += lacksParent(edge);
    for (const TIN_Tri& tri : ctx.child.tris) ctx.unlinkedChildTris += lacksParent(tri);

    // Indexed by vertex, with one numbering for both levels. The ends of live parent edges get
    // nil, since they can split nothing; the rest stay undecided.
    ctx.splitMap.assign(TIN_NumVertices(ctx.child.tin), undecided);
    for (const TIN_Edge& edge : ctx.parent.edges) {
        if (isLive(edge)) ctx.splitMap[edge.vert[0]] = ctx.splitMap[edge.vert[1]] = nil;
    }
    ctx.parentTrisBeside.assign(ctx.child.edges.size(), {undecided, undecided});
    ctx.completed.assign(ctx.parent.tris.size(), false);
    ctx.candidates.resize(ctx.parent.edges.size());
    ctx.unlinkedsplitvertarray.assign(ctx.splitMap.size(), nil);
    ctx.childNodes.reset(TINND_NewTinNodeList(ctx.child.tin));
    ctx.possibleParents.assign(ctx.child.edges.size());
    ctx.possibleSplits.assign(ctx.parent.edges.size());
    // Every id starts awake, and the first pass tries them all. The lists for splits are sized in
    // indexCandidates, when the number of candidates is known.
    ctx.openParentEdges.assign(ctx.parent.edges.size());
    ctx.openParentTris.assign(ctx.parent.tris.size());
    ctx.openChildTris.assign(ctx.child.tris.size());
    ctx.edgesToForce.assign(ctx.child.edges.size());
}

void numberFans(CatLinkContext& ctx) {
    ctx.placeInFan.resize(ctx.child.edges.size());
    // An edge between two old vertices is numbered twice and keeps the later place. That does no
    // harm, as places are compared only for edges from an old vertex to a new one, which are
    // numbered once.
    for (TIN_Id vertex = 0; vertex < ctx.splitMap.size(); ++vertex) {
        if (ctx.isNew(vertex)) continue;
        std::uint32_t place = 0;
        for (const TIN_Id edge : ctx.childEdgesAt(vertex)) ctx.placeInFan[edge] = place++;
    }
}

/// Any part of a parent edge keeps one of its ends.
void markUnparentableEdges(CatLinkContext& ctx) {
    for (TIN_Id id = 0; id < ctx.child.edges.size(); ++id) {
        const TIN_Edge& edge = ctx.child.edges[id];
        if (!isLive(edge) || isDecided(edge.parent)) continue;
        // If parent edge 3-8 is split at 20, its halves are 3-20 and 20-8. An edge 20-21 can be
        // neither.
        if (ctx.isNew(edge.vert[0]) && ctx.isNew(edge.vert[1])) markInnerEdge(ctx, id);
    }
}

/// Whether a child edge could lie on the border of hidden ground, which the child level may lack on
/// either side.
bool fitsHiddenBorder(const CatLinkContext& ctx, TIN_Id childEdge) {
    const SideCounts sides = ctx.child.sidesOf(childEdge);
    // A visible triangle beside a gap counts 1 and 0, and fits; two visible ones count 2 and 0,
    // and do not.
    return sides.visible == 1 || sides.hidden == 1;
}

bool couldBeHalf(const CatLinkContext& ctx, TIN_Id childEdge, bool ofHiddenBorder) {
    if (isDecided(ctx.child.edges[childEdge].parent)) return false;
    return !ofHiddenBorder || fitsHiddenBorder(ctx, childEdge);
}

void notePossibleSplit(CatLinkContext& ctx, TIN_Id vertex, TIN_Id parentEdge) {
    // Maps a vertex to its place in splitCandidates, nil until it is first noted. If edges 5 and 9
    // could both be split at vertex 20, they share one entry with the list 5, 9.
    TIN_Id& place = ctx.unlinkedsplitvertarray[vertex];
    if (place == nil) {
        place = static_cast<TIN_Id>(ctx.splitCandidates.size());
        ctx.splitCandidates.push_back({vertex, {}});
    }
    // Parent edges are taken in order and meet a vertex once, so the list is sorted and unique.
    ctx.splitCandidates[place].parentedgelist.push_back(parentEdge);
}

/// The pairs of child edges that lead from a parent edge's first end to its second by way of a new
/// vertex, clockwise about the first. The list holds until the next call.
const EdgePairList& detoursOf(CatLinkContext& ctx, const TIN_Edge& parent) {
    // Always looking from the first end would cost the square of the size of a large fan.
    const auto fanAt = [&](int end) -> TINND_Node& { return ctx.childEdgesAt(parent.vert[end]); };
    const int near = fanAt(0).size() <= fanAt(1).size() ? 0 : 1;
    const int far = 1 - near;

    EdgePairList& detours = ctx.scratch;
    detours.clear();
    // With fans of 40 and 6 edges this makes at most 6 lookups, from the second end. Slot 0 still
    // holds the half at the first end, and the sort below restores the order about that end.
    for (const TIN_Id edge : fanAt(near)) {
        const TIN_Id via = otherEnd(ctx.child.edges[edge], parent.vert[near]);
        if (!ctx.isNew(via)) continue;
        EdgePair detour;
        detour[near] = edge;
        detour[far] = ctx.child.findEdge(via, parent.vert[far]);
        if (detour[far] != nil) detours.push_back(detour);
    }
    std::sort(detours.begin(), detours.end(),
              [&](EdgePair a, EdgePair b) { return ctx.placeInFan[a[0]] < ctx.placeInFan[b[0]]; });
    return detours;
}

void findPossibleHalves(CatLinkContext& ctx, TIN_Id parentEdge, bool hiddenBorder) {
    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    for (const auto [first, second] : detoursOf(ctx, parent)) {
        if (!couldBeHalf(ctx, first, hiddenBorder)) continue;
        if (!couldBeHalf(ctx, second, hiddenBorder)) continue;

        ctx.candidates[parentEdge].push_back({first, second});
        notePossibleSplit(ctx, otherEnd(ctx.child.edges[first], parent.vert[0]), parentEdge);
        // Two halves that both border hidden ground themselves leave no doubt, so the pairs listed
        // so far are dropped and the search ends with the first such detour.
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
        // A whole edge needs only the looser fit to be linked at once, and then no halves are
        // sought. Otherwise it stays one candidate among them.
        if (hiddenBorder && fitsHiddenBorder(ctx, whole)) return LinkEdge(ctx, parentEdge, whole);
    }
    findPossibleHalves(ctx, parentEdge, hiddenBorder);
}

/// Records which candidates each link bears on, so that the passes can wait for it.
void indexCandidates(CatLinkContext& ctx) {
    for (TIN_Id parentEdge = 0; parentEdge < ctx.candidates.size(); ++parentEdge) {
        for (const auto [first, second] : ctx.candidates[parentEdge]) {
            ctx.possibleParents.add(first, parentEdge);
            if (second != nil) ctx.possibleParents.add(second, parentEdge);
        }
    }
    std::vector<SplitCandidate>& splits = ctx.splitCandidates;
    ctx.unlinkedsplitvertarray.clear();
    // Reversing changes every place, so of three candidates the one at 0 moves to 2. It therefore
    // has to come before places are handed out as ids, and the map from vertices to places is
    // cleared.
    std::reverse(splits.begin(), splits.end());
    for (TIN_Id at = 0; at < splits.size(); ++at) {
        for (const TIN_Id edge : splits[at].parentedgelist) ctx.possibleSplits.add(edge, at);
    }
    ctx.openSplits.assign(splits.size());
    ctx.splitsToGuess.assign(splits.size());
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
            // The edges go before the triangle, and one whose parent edge is already split becomes
            // an inner edge. For a parent that is not flagged as cloned, only the triangle is
            // linked here.
            for (const TIN_Id edge : child.edge) LinkDuplicateEdges(ctx, edge);
        }
        LinkTri(ctx, parentTri, id);
    }
}

}  // namespace

void PopulateLinkContext(CatLinkContext& ctx) {
    EraseParentChildLinkage(ctx);
    makeTables(ctx);
    numberFans(ctx);
    markUnparentableEdges(ctx);
    for (TIN_Id id = 0; id < ctx.parent.edges.size(); ++id) {
        if (isLive(ctx.parent.edges[id])) FindPossibleChildrenOfEdge(ctx, id);
    }
    FindClonedTris(ctx);
    indexCandidates(ctx);
}

}  // namespace cat
