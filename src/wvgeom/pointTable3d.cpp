#include "wvgeom/pointSearch.h"
#include "wvgeom/pointTable.h"

G3D_PtTable* G3D_PtTableNew(double fuzz, int usez, WVMEMMGR_MemoryMgr* memmgr) {
    auto* table = wv::allocate<G3D_PtTable>(memmgr);
    if (table) G3D_PtTableInit(table, fuzz, usez, memmgr);
    return table;
}

G3D_PtTable* G3D_PtTableCopy(const G3D_PtTable* orig) {
    WV_ASSERT(orig);
    G3D_PtTable* table = G3D_PtTableNew(orig->fuzz, orig->usez, orig->memmgr);
    if (table) G3D_PtTableBeCopyOf(table, orig);
    return table;
}

void G3D_PtTableFree(G3D_PtTable* table) {
    if (!table) return;
    G3D_PtTablePurge(table);
    WVMEMMGR_Free(table->memmgr, table);
}

void G3D_PtTableInit(G3D_PtTable* table, double fuzz, int usez, WVMEMMGR_MemoryMgr* memmgr) {
    WV_ASSERT(table);
    WV_ASSERT_AS(fuzz >= 0.0, "fuzz>=0.0");
    table->memmgr = memmgr;
    table->fuzz = fuzz;
    table->usez = usez;
    table->points.init(memmgr);
    table->chains.init(memmgr);
    table->nextInChain.init(memmgr);
    table->lent.init(memmgr);
    table->lentAs.init(memmgr);
    table->lentPlace.init(memmgr);
    table->mayHoldEqualPts = false;
    G3D_InitMbr(&table->mbr);
}

void G3D_PtTablePurge(G3D_PtTable* table) {
    WV_ASSERT(table);
    table->points.purge();
    table->chains.purge();
    table->nextInChain.purge();
    table->lent.purge();
    table->lentAs.purge();
    table->lentPlace.purge();
}

void G3D_PtTableBeCopyOf(G3D_PtTable* table, const G3D_PtTable* orig) {
    WV_ASSERT(table);
    WV_ASSERT(orig);
    table->usez = orig->usez;
    table->mbr = orig->mbr;
    wv::settleLentPts(*orig, wv::Loans::keep);
    table->points.beCopyOf(orig->points);
    table->mayHoldEqualPts = orig->mayHoldEqualPts;
    wv::forgetCells(*table);
    wv::endLoans(*table);
}

void G3D_PtTableMakeEmpty(G3D_PtTable* table) {
    G3D_PtTablePurge(table);
    G3D_PtTableInit(table, table->fuzz, table->usez, table->memmgr);
}

int G3D_PtTableLength(const G3D_PtTable* table) {
    WV_ASSERT(table);
    return static_cast<int>(table->points.size());
}

G3D_Pt G3D_PtTableGet(const G3D_PtTable* table, int id) {
    WV_ASSERT(table);
    return table->points[id];
}

G3D_Pt* G3D_PtTableGetRef(G3D_PtTable* table, int id) {
    WV_ASSERT(table);
    G3D_Pt* p = &table->points[id];
    wv::lendPt(*table, id);
    return p;
}

void G3D_PtTableSet(G3D_PtTable* table, int id, const G3D_Pt* p) {
    WV_ASSERT(table);
    wv::movePtInTable(*table, id, *p);
}

int G3D_PtTableEnter(G3D_PtTable* table, const G3D_Pt* p) {
    if (int id = 0; G3D_PtTableContains(table, p, &id)) return id;
    G3D_UnionMbrWithPt(&table->mbr, p);
    return table->points.append(*p);
}

int G3D_PtTableContains(const G3D_PtTable* table, const G3D_Pt* p, int* pid) {
    WV_ASSERT(table);
    WV_ASSERT(p);
    WV_ASSERT(pid);
    const std::optional<int> match = wv::FindPtInTable(*table, *p);
    if (match) *pid = *match;
    return match.has_value();
}
