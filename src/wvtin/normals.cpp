// The planes of the triangles, and the normals that follow from them.
#include "wvessential/wvexception.h"
#include "wvtin/access.h"

using namespace tin;

namespace {

constexpr int percentPerPass = 50;

// Turns a reporter's wish to stop into an exception, which leaves the loops at any depth and still
// lets TIN_ComputeNormals release its sums.
void abortUnless(bool goOn) {
    if (!goOn) wv::raise(TIN_ERR_ABORT, "tinerr_abort");
}

G3D_Pt faceNormal(const TIN_Tin* tin, TIN_Id triId) {
    G3D_Plane plane;
    G3D_Pt normal;
    G3D_NormalToPlane(&normal, TIN_GetTriPlane(tin, triId, &plane));
    return normal;
}

// Adds each face normal to the sums of its three corners as it comes, with no factor for area or
// angle. The sums must start at zero and have an entry for each vertex.
void setFaceNormals(TIN_Tin* tin, G3D_Pt* vnormalsum, WVRPT_Reporter* reporter) {
    for (TIN_Id id = 0; id < TIN_NumTris(tin); ++id) {
        abortUnless(reportProgress(reporter, id, TIN_NumTris(tin), 0, percentPerPass));
        const G3D_Pt normal = faceNormal(tin, id);
        TIN_Tri& tri = tin->tris[id];
        tri.facenormal = TIN_DefineNormal(tin, &normal);
        for (const TIN_Id vertex : tri.vert) vnormalsum[vertex] = vnormalsum[vertex] + normal;
    }
}

void setCornerNormals(TIN_Tin* tin, const G3D_Pt* vertexNormals, WVRPT_Reporter* reporter) {
    for (TIN_Id id = 0; id < TIN_NumTris(tin); ++id) {
        // The second pass starts at 50 percent: triangle 100 of 200 reports 50 + 100 * 50 / 200 =
        // 75.
        abortUnless(reportProgress(reporter, id, TIN_NumTris(tin), percentPerPass, percentPerPass));
        TIN_Tri& tri = tin->tris[id];
        for (int i = 0; i < 3; ++i) {
            tri.normal[i] = TIN_DefineNormal(tin, &vertexNormals[tri.vert[i]]);
        }
    }
}

}  // namespace

G3D_Plane* TIN_GetTriPlane(const TIN_Tin* tin, TIN_Id triid, G3D_Plane* plane) {
    WV_ASSERT(tin);
    WV_ASSERT(triid != 0xffffffff);
    WV_ASSERT(plane);
    const auto [a, b, c] = tin->tris[triid].vert;
    const G3D_Pt corners[] = {vertexAt(tin, a), vertexAt(tin, b), vertexAt(tin, c)};
    G3D_InitPlane(plane, &corners[0], &corners[1], &corners[2]);
    return plane;
}

int TIN_ComputeNormals(TIN_Tin* tin, WVRPT_Reporter* reporter) {
    WV_ASSERT(tin);
    // Declared outside the lambda so that the cleanup can reach it however the computation ends.
    G3D_PtArray sums = G3D_PtArray::empty(tin->memmgr);
    const auto compute = [&] {
        abortUnless(WVRPT_BeginProgressReport(reporter, "Computing normals"));
        sums.resize(TIN_NumVertices(tin), G3D_Pt{});
        G3D_Pt* vnormalsum = sums.contiguous().data();
        WV_ASSERT_AS(vnormalsum || sums.isEmpty(), "vnormalsum");

        setFaceNormals(tin, vnormalsum, reporter);
        // Has to stand between the passes, once all faces are summed and before any corner reads a
        // result. A vertex shared by faces with normals (0,0,1) and (1,0,0) sums to (1,0,1) and
        // becomes about (0.71,0,0.71).
        for (G3D_Pt& sum : sums) G3D_Normalize(&sum);
        setCornerNormals(tin, vnormalsum, reporter);
        abortUnless(WVRPT_UpdateProgressReport(reporter, 100));
    };
    wv::finally(compute, [&] { sums.purge(); });
    // Reached only on success; a stop by the reporter leaves as TIN_ERR_ABORT, with the normals
    // set so far still in the triangles.
    return 1;
}
