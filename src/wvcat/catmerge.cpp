/*
 * Copies a terrain from one set of levels to another, each family of edges or triangles from its
 * topmost member down. LevelCopy names the pair of levels at hand, and next() goes one finer in
 * both. Ids differ between the two terrains, so a copy gets its parent's new id handed down and
 * gives its own back for the parent's child slot. Edges go first at all levels, then triangles.
 */
#include "wvcat/catmerge.h"

#include "wvcat/levels.h"

namespace cat {
namespace {

/// One level of the source, and the level that it goes into.
struct LevelCopy {
    TIN_TinArray* destination;
    const TIN_TinArray* source;
    int level;

    TIN_Tin* from() const { return TIN_TinArrayGet(source, level); }
    TIN_Tin* to() const { return TinAtLOD(destination, level); }
    // This may lie past the source's last level, as long as the child links there are nil: the
    // copies return on nil before they call from().
    LevelCopy next() const { return {destination, source, level + 1}; }
};

// No map from old ids to new is kept. Edges and triangles define their vertices anew each time and
// rely on the destination's table to give one id to vertices that coincide.
TIN_Id CopyVertex(LevelCopy copy, TIN_Id vertex) {
    if (vertex == nil) return nil;
    const TIN_Id id = TIN_DefineVertex(copy.to(), TIN_GetVertex(copy.from(), vertex));
    if (const G3D_Pt* target = TIN_GetMorphVertex(copy.from(), vertex)) {
        TIN_DefineMorphVertex(copy.to(), id, target);
    }
    return id;
}

TIN_Id CopyNormal(LevelCopy copy, TIN_Id normal) {
    return normal == nil ? nil : TIN_DefineNormal(copy.to(), TIN_GetNormal(copy.from(), normal));
}

// Below, a level's elements stay where they are while their descendants go into finer levels.

TIN_Id CopyEdgeAndDescendants(LevelCopy copy, TIN_Id edge, TIN_Id parent) {
    if (edge == nil) return nil;
    const TIN_Edge& original = *TIN_GetEdge(copy.from(), edge);
    const TIN_Id a = CopyVertex(copy, original.vert[0]);
    const TIN_Id b = CopyVertex(copy, original.vert[1]);
    if (a == b) {
        // With a tolerance of 0.001, ends 0.0015 apart can both merge with a destination vertex
        // midway between them. The children may still have length, so they are copied, but without
        // a parent.
        for (const TIN_Id child : original.child) CopyEdgeAndDescendants(copy.next(), child, nil);
        return nil;
    }
    const TIN_Id id = TIN_DefineEdge(copy.to(), a, b);
    TIN_Edge& made = *TIN_GetEdge(copy.to(), id);
    made.parent = parent;
    made.split = CopyVertex(copy, original.split);
    for (int slot = 0; slot < 2; ++slot) {
        made.child[slot] = CopyEdgeAndDescendants(copy.next(), original.child[slot], id);
    }
    return id;
}

/// Vertices that merge with the destination's move a little, which can turn a sliver over. So what
/// belongs to a corner or an edge is placed by its vertices, not by its number.
void copyCorners(LevelCopy copy, const TIN_Tri& original, std::span<const TIN_Id, 3> vertices,
                 TIN_Tri& made) {
    const bool turnedOver = made.vert[1] != vertices[1];
    for (int k = 0; k < 3; ++k) {
        const int corner = cornerOf(made, vertices[k]);
        // Split k lies on the edge from corner k to the next. If A, B, C is stored as A, C, B, the
        // edge AB runs from corner 2 to corner 0, so split 0 goes to slot 2, split 2 to slot 0,
        // and split 1 stays.
        made.split[turnedOver ? 2 - k : k] = CopyVertex(copy, original.split[k]);
        made.normal[corner] = CopyNormal(copy, original.normal[k]);
        made.morphnormal[corner] = CopyNormal(copy, original.morphnormal[k]);
    }
}

TIN_Id CopyTriAndDescendants(LevelCopy copy, TIN_Id tri, TIN_Id parent) {
    if (tri == nil) return nil;
    const TIN_Tri& original = *TIN_GetTri(copy.from(), tri);
    const std::array vertices{CopyVertex(copy, original.vert[0]),
                              CopyVertex(copy, original.vert[1]),
                              CopyVertex(copy, original.vert[2])};
    const TIN_Id id = defineTriUnlessCollapsed(copy.to(), vertices);
    if (id == nil) {
        for (const TIN_Id child : original.child) CopyTriAndDescendants(copy.next(), child, nil);
        return nil;
    }
    TIN_Tri& made = *TIN_GetTri(copy.to(), id);
    made.parent = parent;
    made.facenormal = CopyNormal(copy, original.facenormal);
    made.flags = original.flags;
    copyCorners(copy, original, vertices, made);
    for (int slot = 0; slot < 4; ++slot) {
        made.child[slot] = CopyTriAndDescendants(copy.next(), original.child[slot], id);
    }
    return id;
}

void CopyEdges(LevelCopy copy) {
    for (TIN_Id id = 0; id < TIN_NumEdges(copy.from()); ++id) {
        const TIN_Edge& edge = *TIN_GetEdge(copy.from(), id);
        // An edge with a parent is reached through that parent. Starting from it here as well
        // would set its new parent back to nil.
        if (isLive(edge) && edge.parent == nil) CopyEdgeAndDescendants(copy, id, nil);
    }
}

void CopyTris(LevelCopy copy) {
    for (TIN_Id id = 0; id < TIN_NumTris(copy.from()); ++id) {
        const TIN_Tri& tri = *TIN_GetTri(copy.from(), id);
        if (isLive(tri) && tri.parent == nil) CopyTriAndDescendants(copy, id, nil);
    }
}

}  // namespace
}  // namespace cat

void CATMERGE_MergeContents(TIN_TinArray* destination, const TIN_TinArray* source) {
    const int levels = TIN_TinArrayLength(source);
    for (int level = 0; level < levels; ++level) cat::CopyEdges({destination, source, level});
    for (int level = 0; level < levels; ++level) cat::CopyTris({destination, source, level});
}
