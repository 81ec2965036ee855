// The life cycle of a network, and its vertices, morph vertices and normals.
#include "wvtin/tin.h"

#include <cstring>

#include "wvtin/access.h"
#include "wvtin/tinquery.h"

using namespace tin;

WV_DEFINE_ARRAY(TIN_EdgeArray)
WV_DEFINE_ARRAY(TIN_TriArray)
WV_DEFINE_ARRAY(TIN_TinArray)

namespace {

constexpr double normalTolerance = 1e-10;
constexpr int ignoreZ = 0;
// Normals need their z: (0, 0, 1) and (0, 0, -1) agree in x and y but must not merge.
constexpr int useZ = 1;

constexpr std::uint32_t ownershipFlags = TIN_OWNS_VERTICES | TIN_OWNS_NORMALS;

// TIN_InitTin, TIN_PurgeTin and TIN_BeCopyOfTin run over this list, so an id array that is added
// to TIN_Tin has to be added here to be initialised, freed and copied.
constexpr IntArray TIN_Tin::*idArrays[] = {
    &TIN_Tin::morphids,     &TIN_Tin::edgeindex,   &TIN_Tin::triindex,
    &TIN_Tin::deletededges, &TIN_Tin::deletedtris, &TIN_Tin::newedges,
};

// TIN_InitTin returns no result, so a null in one of these members is how TIN_NewTin learns that
// an allocation failed.
bool isComplete(const TIN_Tin& tin) {
    return tin.vertextable && tin.morphtable && tin.normaltable && tin.query && tin.dictionary;
}

void copyTable(G3D_PtTable* copy, const G3D_PtTable* table) {
    // Networks that share a table pass the same pointer twice, and there is nothing to copy then.
    if (copy != table) G3D_PtTableBeCopyOf(copy, table);
}

}  // namespace

TIN_Tin* TIN_NewTin(WVMEMMGR_MemoryMgr* memmgr, G3D_PtTable* vertextable, G3D_PtTable* normaltable,
                    double tolerance) {
    auto* tin = wv::allocate<TIN_Tin>(memmgr);
    if (!tin) return nullptr;
    TIN_InitTin(tin, memmgr, vertextable, normaltable, tolerance);
    if (isComplete(*tin)) return tin;
    // This also serves a half-built network: the ownership flags are set before any table is made,
    // so the caller's tables are left alone.
    TIN_FreeTin(tin);
    return nullptr;
}

void TIN_InitTin(TIN_Tin* tin, WVMEMMGR_MemoryMgr* memmgr, G3D_PtTable* vertextable,
                 G3D_PtTable* normaltable, double tolerance) {
    WV_ASSERT(tin);
    *tin = {};
    tin->memmgr = memmgr;
    G3D_InitMbr(&tin->mbr);
    tin->edges.init(memmgr);
    tin->tris.init(memmgr);
    for (const auto ids : idArrays) (tin->*ids).init(memmgr);

    tin->flags = TIN_KEEP_EDGES_SORTED;
    if (!vertextable) tin->flags |= TIN_OWNS_VERTICES;
    if (!normaltable) tin->flags |= TIN_OWNS_NORMALS;
    // A given table brings its own tolerance, which overrides the argument, so that morph vertices
    // merge at the same distance as vertices.
    if (vertextable) tolerance = vertextable->fuzz;
    tin->vertextable = vertextable ? vertextable : G3D_PtTableNew(tolerance, ignoreZ, memmgr);
    tin->morphtable = G3D_PtTableNew(tolerance, ignoreZ, memmgr);
    tin->normaltable = normaltable ? normaltable : G3D_PtTableNew(normalTolerance, useZ, memmgr);

    tin->mintstripid = tin->maxtstripid = TIN_NO_TSTRIPS;
    tin->query = TINQ_NewTinQuery(memmgr);
    tin->dictionary = WVDICT_NewDictionary(nullptr, memmgr);
}

void TIN_PurgeTin(TIN_Tin* tin) {
    WV_ASSERT(tin);
    tin->edges.purge();
    tin->tris.purge();
    for (const auto ids : idArrays) (tin->*ids).purge();
    if (tin->flags & TIN_OWNS_VERTICES) G3D_PtTableFree(tin->vertextable);
    if (tin->flags & TIN_OWNS_NORMALS) G3D_PtTableFree(tin->normaltable);
    G3D_PtTableFree(tin->morphtable);
    TINQ_FreeTinQuery(tin->query);
    WVDICT_FreeDictionary(tin->dictionary);

    // Poisoned, so that a later use fails at once.
    WVMEMMGR_MemoryMgr* memmgr = tin->memmgr;
    std::memset(tin, 0xff, sizeof *tin);
    // TIN_FreeTin still needs the manager after the purge, to release the record itself.
    tin->memmgr = memmgr;
}

void TIN_FreeTin(TIN_Tin* tin) {
    if (!tin) return;
    TIN_PurgeTin(tin);
    WVMEMMGR_Free(tin->memmgr, tin);
}

// Overwrites member by member. `memmgr` and `query` are not touched and stay the copy's own.
void TIN_BeCopyOfTin(TIN_Tin* copy, const TIN_Tin* tin) {
    WV_ASSERT(copy);
    WV_ASSERT(tin);
    copy->mbr = tin->mbr;
    copyTable(copy->vertextable, tin->vertextable);
    copyTable(copy->morphtable, tin->morphtable);
    copyTable(copy->normaltable, tin->normaltable);
    copy->edges.beCopyOf(tin->edges);
    copy->tris.beCopyOf(tin->tris);
    for (const auto ids : idArrays) (copy->*ids).beCopyOf(tin->*ids);
    // Describes `edgeindex` and `newedges`, which the loop above has just copied, so the three
    // must travel together.
    copy->numsortededges = tin->numsortededges;
    // Ownership belongs to each record and is not copied. If `tin` owns its tables and `copy`
    // shares them, taking over the two bits would make both networks free the same tables.
    copy->flags = (copy->flags & ownershipFlags) | (tin->flags & ~ownershipFlags);
    copy->mintstripid = tin->mintstripid;
    copy->maxtstripid = tin->maxtstripid;
    WVDICT_BeCopyOfDictionary(copy->dictionary, tin->dictionary);
}

TIN_Tin* TIN_CopyTin(const TIN_Tin* tin, int share) {
    WV_ASSERT(tin);
    // Passing the tables in leaves the copy without the ownership bits, so `tin` must outlive a
    // sharing copy if it owns them. Without `share`, the new vertex table gets the tolerance of
    // the old one.
    TIN_Tin* copy = TIN_NewTin(tin->memmgr, share ? tin->vertextable : nullptr,
                               share ? tin->normaltable : nullptr, tin->vertextable->fuzz);
    if (copy) TIN_BeCopyOfTin(copy, tin);
    return copy;
}

void TIN_FreeTinArray(TIN_TinArray* tins) {
    if (!tins) return;
    while (!tins->isEmpty()) TIN_FreeTin(tins->removeLast());
    TIN_TinArrayFree(tins);
}

WVMEMMGR_MemoryMgr* TIN_MemoryMgr(const TIN_Tin* tin) {
    WV_ASSERT(tin);
    return tin->memmgr;
}

WVDICT_Dictionary* TIN_UserDictionary(const TIN_Tin* tin) {
    return tin->dictionary;
}

G3D_PtTable* TIN_GetVertexTable(const TIN_Tin* tin) {
    WV_ASSERT(tin);
    return tin->vertextable;
}

G3D_PtTable* TIN_GetNormalTable(const TIN_Tin* tin) {
    WV_ASSERT(tin);
    return tin->normaltable;
}

std::uint32_t TIN_NumVertices(const TIN_Tin* tin) {
    WV_ASSERT(tin);
    return G3D_PtTableLength(tin->vertextable);
}

std::uint32_t TIN_NumNormals(const TIN_Tin* tin) {
    WV_ASSERT(tin);
    return G3D_PtTableLength(tin->normaltable);
}

std::uint32_t TIN_NumEdges(const TIN_Tin* tin) {
    WV_ASSERT(tin);
    return tin->edges.size();
}

std::uint32_t TIN_NumTris(const TIN_Tin* tin) {
    WV_ASSERT(tin);
    return tin->tris.size();
}

// This and TIN_Get2DMbr read the stored box without visiting a vertex, and return the record that
// the caller passed in.
G3D_Mbr* TIN_Get3DMbr(const TIN_Tin* tin, G3D_Mbr* mbr) {
    *mbr = tin->mbr;
    return mbr;
}

G2D_Mbr* TIN_Get2DMbr(const TIN_Tin* tin, G2D_Mbr* mbr) {
    *mbr = {tin->mbr.xrange, tin->mbr.yrange};
    return mbr;
}

TIN_Id TIN_DefineVertex(TIN_Tin* tin, const G3D_Pt* p) {
    WV_ASSERT(tin);
    WV_ASSERT(p);
    return G3D_PtTableEnter(tin->vertextable, p);
}

TIN_Id TIN_DefineVertexXYZ(TIN_Tin* tin, double x, double y, double z) {
    const G3D_Pt p{x, y, z};
    return TIN_DefineVertex(tin, &p);
}

G3D_Pt* TIN_GetVertex(const TIN_Tin* tin, TIN_Id vertId) {
    WV_ASSERT(tin);
    WV_ASSERT(vertId != 0xffffffff);
    return G3D_PtTableGetRef(tin->vertextable, vertId);
}

TIN_Id TIN_DefineMorphVertexId(TIN_Tin* tin, TIN_Id vertId, TIN_Id morphId) {
    WV_ASSERT(tin);
    // The nil id must stop here, because `vertId + 1` below would wrap round to 0.
    WV_ASSERT(vertId != 0xffffffff);
    // Grows on demand and fills the gap with nil: with 2 entries, vertex 5 makes the size 6, and
    // entries 2 to 4 stay without a target.
    if (vertId >= tin->morphids.size()) tin->morphids.resize(vertId + 1, TIN_NIL_VERT);
    tin->morphids[vertId] = morphId;
    return morphId;
}

TIN_Id TIN_DefineMorphVertex(TIN_Tin* tin, TIN_Id vertId, const G3D_Pt* p) {
    WV_ASSERT(tin);
    WV_ASSERT(p);
    // Morph ids count the entries of `morphtable`, not of the vertex table. Vertices whose targets
    // merge there get the same morph id.
    return TIN_DefineMorphVertexId(tin, vertId, G3D_PtTableEnter(tin->morphtable, p));
}

TIN_Id TIN_GetMorphVertexId(const TIN_Tin* tin, TIN_Id vertId) {
    WV_ASSERT(tin);
    // A vertex past the end of the array has not been given a target, which is no error.
    return vertId < tin->morphids.size() ? tin->morphids[vertId] : TIN_NIL_VERT;
}

G3D_Pt* TIN_GetMorphVertex(const TIN_Tin* tin, TIN_Id vertId) {
    const TIN_Id morphId = TIN_GetMorphVertexId(tin, vertId);
    return morphId == TIN_NIL_VERT ? nullptr : G3D_PtTableGetRef(tin->morphtable, morphId);
}

void TIN_ResetMorphVerticesAndNormals(TIN_Tin* tin) {
    WV_ASSERT(tin);
    // The ids point into the morph table, so both are emptied together; an id left behind would
    // name a point that is gone.
    tin->morphids.clear();
    G3D_PtTableMakeEmpty(tin->morphtable);
    for (TIN_Tri& tri : tin->tris) {
        // Only the references go. The normals themselves stay in the normal table, which other
        // networks may share.
        std::fill_n(tri.morphnormal, 3, TIN_NIL_NORM);
        tri.facenormal = TIN_NIL_NORM;
    }
}

TIN_Id TIN_DefineNormal(TIN_Tin* tin, const G3D_Pt* p) {
    WV_ASSERT(tin);
    WV_ASSERT(p);
    return G3D_PtTableEnter(tin->normaltable, p);
}

G3D_Pt* TIN_GetNormal(const TIN_Tin* tin, TIN_Id normId) {
    WV_ASSERT(tin);
    // Nil is a valid argument here, unlike in TIN_GetVertex, since a corner may have no normal
    // yet.
    return normId == TIN_NIL_NORM ? nullptr : G3D_PtTableGetRef(tin->normaltable, normId);
}
