#include "wvcat/link/rules.h"

#include <cstdint>

#include "wvcat/link/changes.h"
#include "wvessential/wvexception.h"

namespace cat {
namespace {

constexpr int brokenLinkCode = 3;

/// Far longer than a chain of consequences gets between levels that fit each other.
constexpr int maxConsequenceDepth = 200;

/// The links come from a file, so one that breaks an invariant fails the pair and not the process.
void require(bool holds, const char* invariant, wv::SourcePlace place = wv::SourcePlace()) {
    if (!holds) wv::raise(brokenLinkCode, invariant, place);
}

/// Consequences are drawn at once, depth first. But one chain of them can cross a whole level, so
/// what lies too deep for the stack waits until the chain has unwound.
void follow(CatLinkContext& ctx, Consequence consequence) {
    if (ctx.consequenceDepth == maxConsequenceDepth) return ctx.postponed.push_back(consequence);

    ++ctx.consequenceDepth;
    consequence.draw(ctx, consequence.tri);
    while (ctx.consequenceDepth == 1 && !ctx.postponed.empty()) {
        const Consequence next = ctx.postponed.back();
        ctx.postponed.pop_back();
        next.draw(ctx, next.tri);
    }
    --ctx.consequenceDepth;
}

/// The slot that holds `value`, or else the first that holds `vacancy`, or else -1.
int slotFor(std::span<const TIN_Id> slots, TIN_Id value, TIN_Id vacancy = undecided) {
    const auto slot =
        std::find(slots.begin(), slots.end(), contains(slots, value) ? value : vacancy);
    return slot == slots.end() ? -1 : static_cast<int>(slot - slots.begin());
}

void addChildEdge(CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id split, TIN_Id childEdge) {
    EdgePair children = std::to_array(ctx.parent.edges[parentEdge].child);
    const int slot = slotFor(children, childEdge);
    require(slot >= 0, "a parent edge has no slot left");
    children[slot] = childEdge;
    setLinksOfParentEdge(ctx, parentEdge, split, children);
}

void reopen(CatLinkContext& ctx, TIN_Id parentEdge) {
    setLinksOfParentEdge(ctx, parentEdge, undecided, {undecided, undecided});
}

void closeOpenSlots(CatLinkContext& ctx, TIN_Id parentTri) {
    const auto& slots = ctx.parent.tris[parentTri].child;
    for (int slot = 0; slot < std::ssize(slots); ++slot) {
        if (!isDecided(slots[slot])) setChildOfTri(ctx, parentTri, slot, nil);
    }
}

void reportProgress(const CatLinkContext& ctx) {
    const std::int64_t all = std::ssize(ctx.child.edges);
    WVRPT_UpdateProgressReport(ctx.reporter,
                               static_cast<int>((all - ctx.undecidedChildEdges) * 100 / all));
}

/// Nil when two triangles have no edge in common.
TIN_Id sharedEdge(const TIN_Tri& first, const TIN_Tri& second) {
    for (const TIN_Id edge : first.edge) {
        if (contains(second.edge, edge)) return edge;
    }
    return nil;
}

/// A child edge with one parent triangle on both sides lies inside it; between two, on their edge.
void inferParentEdgeFromSides(CatLinkContext& ctx, TIN_Id childEdge) {
    if (isDecided(ctx.child.edges[childEdge].parent)) return;
    const auto [left, right] = ctx.parentTrisBeside[childEdge];
    if (left == right) return markInnerEdge(ctx, childEdge);
    if (!isReal(left) || !isReal(right)) return;

    const TIN_Id parentEdge = sharedEdge(ctx.parent.tris[left], ctx.parent.tris[right]);
    if (parentEdge != nil) {
        const TIN_Edge& parent = ctx.parent.edges[parentEdge];
        if (parent.child[0] == nil && parent.child[1] == nil) reopen(ctx, parentEdge);
    }
    LinkEdge(ctx, parentEdge, childEdge);
}

/// Says which parent triangle, or nil, lies on one side of a child edge.
void EdgeMustHaveParentTri(CatLinkContext& ctx, TIN_Id childEdge, TIN_Id parentTri, int side) {
    const auto& beside = ctx.parentTrisBeside[childEdge];
    if (beside[side] == parentTri) return;
    require(!isDecided(beside[side]), "a child edge has two parent triangles on one side");
    setParentTriBeside(ctx, childEdge, side, parentTri);
    if (contains(beside, undecided)) return;

    const TIN_Edge& child = ctx.child.edges[childEdge];
    LinkTri(ctx, beside[TIN_LEFT_TRI], child.tri[TIN_LEFT_TRI]);
    LinkTri(ctx, beside[TIN_RIGHT_TRI], child.tri[TIN_RIGHT_TRI]);
    inferParentEdgeFromSides(ctx, childEdge);
}

/// Where a child edge would split a parent edge; nil when the two have the same ends.
TIN_Id splitVertexOf(const TIN_Edge& parent, const TIN_Edge& child) {
    if (!endsAt(parent, child.vert[0])) return child.vert[0];
    return endsAt(parent, child.vert[1]) ? nil : child.vert[1];
}

/// The parent edge's side of a link. Returns false if what is known of the split rules it out.
bool acceptChildEdge(CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id childEdge) {
    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    const TIN_Id split = splitVertexOf(parent, ctx.child.edges[childEdge]);
    if (split == nil) {
        require(!isReal(parent.split), "a parent edge is both split and whole");
        setLinksOfParentEdge(ctx, parentEdge, nil, {childEdge, nil});
        return true;
    }
    if (ctx.splitsElsewhere(split, parentEdge)) return false;
    if (isReal(parent.split) && parent.split != split) return false;
    addChildEdge(ctx, parentEdge, split, childEdge);
    return true;
}

void linkOtherHalf(CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id childEdge) {
    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    if (!isReal(parent.split) || isDecided(parent.child[1])) return;
    const TIN_Id farEnd = parent.vert[endsAt(ctx.child.edges[childEdge], parent.vert[0]) ? 1 : 0];
    LinkEdge(ctx, parentEdge, ctx.child.findEdge(parent.split, farEnd));
}

/// A child edge has the triangles of its parent edge beside it, swapped if it runs the other way.
void inheritSides(CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id childEdge) {
    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    const TIN_Edge& child = ctx.child.edges[childEdge];
    const bool sameWay = parent.vert[0] == child.vert[0] || parent.vert[1] == child.vert[1];
    for (const int side : {TIN_LEFT_TRI, TIN_RIGHT_TRI}) {
        EdgeMustHaveParentTri(ctx, childEdge, parent.tri[sameWay ? side : 1 - side], side);
    }
}

/// The parent triangle's side of a link. Returns false for a fifth child, or another's.
bool acceptChildTri(CatLinkContext& ctx, TIN_Id parentTri, TIN_Id childTri) {
    if (!isReal(parentTri)) return true;
    const TIN_Id known = ctx.child.parentOfTri(childTri);
    if (childTri != nil && isDecided(known) && known != parentTri) return false;

    const auto& slots = ctx.parent.tris[parentTri].child;
    int slot = slotFor(slots, childTri);
    // A slot that was closed too early is still better than a face that nothing leads to.
    if (slot < 0) slot = slotFor(slots, childTri, nil);
    if (slot >= 0) setChildOfTri(ctx, parentTri, slot, childTri);
    return slot >= 0;
}

void spreadParentOfTri(CatLinkContext& ctx, TIN_Id childTri) {
    const TIN_Tri& child = ctx.child.tris[childTri];
    for (int k = 0; k < 3; ++k) {
        const bool onLeft = child.vert[k] == ctx.child.edges[child.edge[k]].vert[0];
        EdgeMustHaveParentTri(ctx, child.edge[k], child.parent,
                              onLeft ? TIN_LEFT_TRI : TIN_RIGHT_TRI);
    }
    InferChildTriNeighbors(ctx, childTri);
}

/// With n of its edges split, a triangle falls into n + 1 pieces.
bool hasAllChildren(const CatLinkContext& ctx, const TIN_Tri& parent) {
    int splitEdges = 0;
    for (const TIN_Id edge : parent.edge) {
        const TIN_Id split = ctx.parent.edges[edge].split;
        if (!isDecided(split)) return false;
        splitEdges += isReal(split);
    }
    const auto children = std::count_if(std::begin(parent.child), std::end(parent.child), isReal);
    return splitEdges == 0 || children == splitEdges + 1;
}

/// Where the child level ends, the last edges are often split for the sake of the triangles that
/// stay. To drop such an edge would take those along, and then all that borders on them.
bool maySplitForNeighbour(const CatLinkContext& ctx, TIN_Id parentTri, TIN_Id parentEdge) {
    const TIN_Id neighbour = ctx.parent.across(parentEdge, parentTri);
    return neighbour != nil && !ctx.hasDroppedOut(neighbour) && !ctx.candidates[parentEdge].empty();
}

/// The edges of a triangle that drops out go with it, but for those that the child level keeps.
void TriDroppedOut(CatLinkContext& ctx, TIN_Id parentTri) {
    const TIN_Tri& parent = ctx.parent.tris[parentTri];
    if (parent.child[0] == nil) return;
    // Children that are known outweigh an edge that is missing.
    if (std::any_of(std::begin(parent.child), std::end(parent.child), isReal)) return;

    closeOpenSlots(ctx, parentTri);
    for (const TIN_Id parentEdge : parent.edge) {
        const TIN_Edge& edge = ctx.parent.edges[parentEdge];
        const TIN_Id childEdge = isDecided(edge.child[0])
                                     ? edge.child[0]
                                     : ctx.child.findEdge(edge.vert[0], edge.vert[1]);
        if (childEdge != nil) {
            LinkEdge(ctx, parentEdge, childEdge);
        } else if (!maySplitForNeighbour(ctx, parentTri, parentEdge)) {
            EdgeDroppedOut(ctx, parentEdge);
        }
    }
}

}  // namespace

void LinkEdge(CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id childEdge) {
    require(isReal(parentEdge), "parentedgeid != TIN_NIL_EDGE");
    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    if (childEdge == nil) {
        addChildEdge(ctx, parentEdge, parent.split, nil);
    } else {
        if (!acceptChildEdge(ctx, parentEdge, childEdge)) return;
        if (const TIN_Id known = ctx.child.edges[childEdge].parent; isDecided(known)) {
            return require(known == parentEdge, "a child edge has two parents");
        }
        setParentOfEdge(ctx, childEdge, parentEdge);
        reportProgress(ctx);
        linkOtherHalf(ctx, parentEdge, childEdge);
        inheritSides(ctx, parentEdge, childEdge);
    }
    for (const TIN_Id tri : parent.tri) CheckForCompletedParentTri(ctx, tri);
}

void markInnerEdge(CatLinkContext& ctx, TIN_Id childEdge) {
    setParentOfEdge(ctx, childEdge, nil);
}

bool LinkDuplicateEdges(CatLinkContext& ctx, TIN_Id childEdge) {
    const TIN_Edge& child = ctx.child.edges[childEdge];
    if (isDecided(child.parent)) return isReal(child.parent);
    const TIN_Id parentEdge = ctx.parent.findEdge(child.vert[0], child.vert[1]);
    if (parentEdge == nil) return false;

    if (isReal(ctx.parent.edges[parentEdge].split)) {
        markInnerEdge(ctx, childEdge);
        return false;
    }
    LinkEdge(ctx, parentEdge, childEdge);
    return true;
}

void LinkSplitVertex(CatLinkContext& ctx, TIN_Id parentEdge, TIN_Id vertex) {
    require(isReal(vertex), "a parent edge is split at no vertex");
    // Reopening links for a split that is then refused would undo them at every pass.
    if (ctx.splitsElsewhere(vertex, parentEdge)) return;

    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    if (isReal(parent.split)) {
        require(parent.split == vertex, "a parent edge has two splits");
    } else {
        reopen(ctx, parentEdge);
    }
    for (const TIN_Id end : parent.vert) {
        const TIN_Id half = ctx.child.findEdge(end, vertex);
        if (half == nil) continue;
        if (ctx.child.edges[half].parent == nil) setParentOfEdge(ctx, half, undecided);
        LinkEdge(ctx, parentEdge, half);
    }
}

void LinkTri(CatLinkContext& ctx, TIN_Id parentTri, TIN_Id childTri) {
    const bool accepted = acceptChildTri(ctx, parentTri, childTri);
    if (isReal(childTri) && !isDecided(ctx.child.tris[childTri].parent)) {
        setParentOfTri(ctx, childTri, parentTri);
        if (accepted) --ctx.unlinkedChildTris;
        follow(ctx, {spreadParentOfTri, childTri});
    }
    CheckForCompletedParentTri(ctx, parentTri);
}

void InferChildTriNeighbors(CatLinkContext& ctx, TIN_Id childTri) {
    if (childTri == nil) return;
    const TIN_Tri& child = ctx.child.tris[childTri];
    if (!isDecided(child.parent)) return;
    for (const TIN_Id edge : child.edge) {
        if (ctx.child.edges[edge].parent != nil) continue;
        const TIN_Id neighbour = ctx.child.across(edge, childTri);
        if (!isDecided(ctx.child.parentOfTri(neighbour))) LinkTri(ctx, child.parent, neighbour);
    }
}

bool CheckForCompletedParentTri(CatLinkContext& ctx, TIN_Id parentTri) {
    if (parentTri == nil) return false;
    if (ctx.completed[parentTri]) return true;

    const TIN_Tri& parent = ctx.parent.tris[parentTri];
    if (!contains(parent.child, undecided)) markCompleted(ctx, parentTri);
    if (!hasAllChildren(ctx, parent)) return false;
    closeOpenSlots(ctx, parentTri);
    return true;
}

void EdgeDroppedOut(CatLinkContext& ctx, TIN_Id parentEdge) {
    const TIN_Edge& parent = ctx.parent.edges[parentEdge];
    if (parent.child[0] == nil) return;
    setLinksOfParentEdge(ctx, parentEdge, nil, {nil, nil});
    for (const TIN_Id tri : parent.tri) {
        if (tri != nil && !isHidden(ctx.parent.tris[tri])) follow(ctx, {TriDroppedOut, tri});
    }
}

}  // namespace cat
