/*
 * Settles what the passes and guesses left open and derives the triangles' splits and clone flags
 * from the links. FindParentTris has to run before ConvertUnknownsToNils, after which no link
 * counts as undecided and it would find nothing to do.
 */
#include "wvcat/link/rules.h"
#include "wvcat/link/steps.h"

namespace cat {
namespace {

bool haveSameCorners(const TIN_Tri& a, const TIN_Tri& b) {
    // Any order will do, as the child may start at another corner: 4, 7, 9 matches 7, 9, 4.
    return std::is_permutation(std::begin(a.vert), std::end(a.vert), std::begin(b.vert));
}

}  // namespace

void FindParentTris(CatLinkContext& ctx) {
    for (TIN_Id id = 0; id < ctx.child.tris.size(); ++id) {
        const TIN_Tri& child = ctx.child.tris[id];
        if (!isLive(child) || isDecided(child.parent)) continue;
        const auto parentAcross = [&](int k) {
            return ctx.child.parentOfTri(ctx.child.across(child.edge[k], id));
        };
        const TIN_Id parentTri = parentAcross(0);
        // The middle one of four children gets parent 5 once its three siblings have it. A
        // triangle with an open side gets nil there and stays undecided.
        if (isReal(parentTri) && parentAcross(1) == parentTri && parentAcross(2) == parentTri) {
            LinkTri(ctx, parentTri, id);
        }
    }
}

void ConvertUnknownsToNils(CatLinkContext& ctx) {
    ctx.replaceInAllLinks(undecided, nil);
}

void SetTriSplits(CatLinkContext& ctx) {
    for (TIN_Tri& tri : ctx.parent.tris) {
        if (!isLive(tri)) continue;
        // These are copies, so the edges' splits must be final by now.
        for (int k = 0; k < 3; ++k) tri.split[k] = ctx.parent.edges[tri.edge[k]].split;
    }
}

void FlagClonedTris(CatLinkContext& ctx) {
    for (const TIN_Tri& tri : ctx.parent.tris) {
        const std::span slots(tri.child);
        if (!isLive(tri) || std::count_if(slots.begin(), slots.end(), isReal) != 1) continue;
        TIN_Tri& child = ctx.child.tris[*std::find_if(slots.begin(), slots.end(), isReal)];
        if (haveSameCorners(tri, child)) child.flags |= TIN_TRI_CLONED;
    }
}

}  // namespace cat
