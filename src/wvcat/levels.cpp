/*
 * Gives access to the elements of a level, adds levels on demand, and defines triangles only where
 * three distinct corners are left.
 */
#include "wvcat/levels.h"

namespace cat {
namespace {

/// Vertices this near each other in x and y are one.
constexpr double vertexTolerance = 0.001;

}  // namespace

std::span<TIN_Edge> edgesOf(TIN_Tin* tin) {
    return tin->edges.contiguous();
}

std::span<TIN_Tri> trisOf(TIN_Tin* tin) {
    return tin->tris.contiguous();
}

TIN_Tin* TinAtLOD(TIN_TinArray* tins, int level) {
    while (TIN_TinArrayLength(tins) <= level) {
        // Further levels borrow the tables of level 0, so an id means the same vertex or normal at
        // each of them. Asking for level 3 when only level 0 exists adds 1, 2 and 3.
        const TIN_Tin* first = TIN_TinArrayLength(tins) > 0 ? TIN_TinArrayGet(tins, 0) : nullptr;
        G3D_PtTable* vertices = first ? TIN_GetVertexTable(first) : nullptr;
        G3D_PtTable* normals = first ? TIN_GetNormalTable(first) : nullptr;
        TIN_TinArrayAppend(tins, TIN_NewTin(tins->memmgr, vertices, normals, vertexTolerance));
    }
    return TIN_TinArrayGet(tins, level);
}

TIN_Id defineTriUnlessCollapsed(TIN_Tin* tin, std::span<const TIN_Id, 3> corners) {
    const TIN_Id a = corners[0], b = corners[1], c = corners[2];
    return a == b || b == c || c == a ? nil : TIN_DefineTri(tin, a, b, c);
}

}  // namespace cat
