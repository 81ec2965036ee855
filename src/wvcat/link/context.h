// The linker's working record for one pair of levels: a parent level, and the finer child level.
//
// A parent edge goes on in the child level whole, or as two halves that meet at a new vertex, its
// split; or it drops out. A parent triangle becomes up to four child triangles. Every link starts
// undecided, unless CAT data gave it, and is then worked out from what is known around it:
//
//   prepare.cpp   lists the ways in which each parent edge might go on
//   rules.cpp     makes one link and draws all that follows from it
//   changes.cpp   stores a link, and wakes what was waiting for it
//   passes.cpp    strikes out what the links so far forbid, and links where one way is left
//   guesses.cpp   decides by distance where the topology allows several ways
//   finish.cpp    closes what is still open
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "wvcat/levels.h"
#include "wvcat/link/workList.h"
#include "wvtin/tinnode.h"

namespace cat {

/// One way for a parent edge to go on: as one child edge and nil, or as two halves.
using EdgePair = std::array<TIN_Id, 2>;
using EdgePairList = std::vector<EdgePair>;

/// A new vertex, and the parent edges that it may split.
struct SplitCandidate {
    TIN_Id vertex;
    std::vector<TIN_Id> parentedgelist;
};

struct CatLinkContext;

/// What follows from a decision about one triangle.
struct Consequence {
    void (*draw)(CatLinkContext&, TIN_Id tri);
    TIN_Id tri;
};

/// How many of an edge's two sides have a triangle of each kind.
struct SideCounts {
    int hidden = 0;
    int visible = 0;

    bool isHiddenBorder() const { return hidden == 1 && visible == 1; }
};

/// One level of the pair.
struct LinkLevel {
    explicit LinkLevel(TIN_Tin* tin) : tin(tin), edges(edgesOf(tin)), tris(trisOf(tin)) {}

    TIN_Id findEdge(TIN_Id a, TIN_Id b) const { return TIN_FindEdge(tin, a, b); }

    /// The neighbour of a triangle across one of its edges, or nil.
    TIN_Id across(TIN_Id edge, TIN_Id tri) const {
        const auto& sides = edges[edge].tri;
        return sides[TIN_LEFT_TRI] == tri ? sides[TIN_RIGHT_TRI] : sides[TIN_LEFT_TRI];
    }

    /// Nil where there is no triangle.
    TIN_Id parentOfTri(TIN_Id tri) const { return tri == nil ? nil : tris[tri].parent; }

    SideCounts sidesOf(TIN_Id edge) const {
        SideCounts counts;
        for (const TIN_Id tri : edges[edge].tri) {
            if (tri != nil) ++(isHidden(tris[tri]) ? counts.hidden : counts.visible);
        }
        return counts;
    }

    TIN_Tin* tin;
    std::span<TIN_Edge> edges;
    std::span<TIN_Tri> tris;
};

/// Broken links raise an exception, so this lives in a frame above the scope that catches it, and
/// no function of the linker keeps anything with a destructor while it makes links.
struct CatLinkContext {
    CatLinkContext(TIN_Tin* parentTin, TIN_Tin* childTin, WVRPT_Reporter* reporter)
        : reporter(reporter), parent(parentTin), child(childTin) {}

    /// Whether no live edge of the parent level ends at the vertex.
    bool isNew(TIN_Id vertex) const { return splitMap[vertex] != nil; }

    /// Whether the vertex is known not to split this parent edge.
    bool splitsElsewhere(TIN_Id vertex, TIN_Id parentEdge) const {
        return isDecided(splitMap[vertex]) && splitMap[vertex] != parentEdge;
    }

    /// Whether nothing of a visible parent triangle is left in the child level.
    bool hasDroppedOut(TIN_Id parentTri) const {
        const TIN_Tri& tri = parent.tris[parentTri];
        const auto isNil = [](TIN_Id link) { return link == nil; };
        return !isHidden(tri) && std::all_of(std::begin(tri.child), std::end(tri.child), isNil);
    }

    /// Clockwise.
    TINND_Node& childEdgesAt(TIN_Id vertex) const {
        return *TINND_GetNode(childNodes.get(), vertex);
    }

    /// In the links between these two levels, and no others.
    void replaceInAllLinks(TIN_Id from, TIN_Id to) {
        const auto replace = [=](TIN_Id& link) { link = link == from ? to : link; };
        for (TIN_Tri& tri : parent.tris) {
            for (TIN_Id& link : tri.child) replace(link);
            for (TIN_Id& link : tri.split) replace(link);
        }
        for (TIN_Edge& edge : parent.edges) {
            for (TIN_Id& link : edge.child) replace(link);
            replace(edge.split);
        }
        for (TIN_Tri& tri : child.tris) replace(tri.parent);
        for (TIN_Edge& edge : child.edges) replace(edge.parent);
    }

    WVRPT_Reporter* reporter;
    LinkLevel parent;
    LinkLevel child;

    int undecidedChildEdges = 0;  ///< the passes run while there are any
    int unlinkedChildTris = 0;    ///< the pair is linked when there are none

    /// By vertex: the parent edge that it splits; nil for a vertex of the parent level.
    std::vector<TIN_Id> splitMap;
    /// By child edge: the parent triangle on its left and on its right.
    std::vector<std::array<TIN_Id, 2>> parentTrisBeside;
    /// By parent triangle: whether it was seen to have no undecided child.
    std::vector<bool> completed;
    /// By parent edge.
    std::vector<EdgePairList> candidates;

    /// In the order in which they are tried: the last found comes first.
    std::vector<SplitCandidate> splitCandidates;
    /// By vertex: its place among the split candidates, while those are collected.
    std::vector<TIN_Id> unlinkedsplitvertarray;
    std::unique_ptr<TINND_NodeList, void (*)(TINND_NodeList*)> childNodes{nullptr,
                                                                          TINND_FreeTinNodeList};

    /// By child edge between an old and a new vertex: its place among the edges at the old one.
    std::vector<std::uint32_t> placeInFan;
    EdgePairList scratch;

    // The candidates as they were first listed, seen from the other side.
    IdLists possibleParents;  ///< by child edge
    IdLists possibleSplits;   ///< by parent edge: places among the split candidates

    WorkList openParentEdges;
    WorkList openParentTris;
    WorkList openSplits;  ///< places among the split candidates
    WorkList openChildTris;
    WorkList splitsToGuess;
    WorkList edgesToForce;  ///< child edges

    int consequenceDepth = 0;
    std::vector<Consequence> postponed;

    bool progress = false;
    bool armed = false;  ///< whether edges of hidden triangles, the least certain, are tried too
};

inline bool endsAt(const TIN_Edge& edge, TIN_Id vertex) {
    return contains(edge.vert, vertex);
}

/// The end of an edge that is not the given one.
inline TIN_Id otherEnd(const TIN_Edge& edge, TIN_Id vertex) {
    return edge.vert[0] == vertex ? edge.vert[1] : edge.vert[0];
}

}  // namespace cat
