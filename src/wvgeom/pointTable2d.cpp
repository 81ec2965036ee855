#include "wvgeom/pointSearch.h"
#include "wvgeom/pointTable.h"

G2D_PtTable* G2D_PtTableNew(double fuzz, WVMEMMGR_MemoryMgr* memmgr) {
    auto* table = wv::allocate<G2D_PtTable>(memmgr);
    if (table) G2D_PtTableInit(table, fuzz, memmgr);
    return table;
}

G2D_PtTable* G2D_PtTableCopy(const G2D_PtTable* orig) {
    WV_ASSERT(orig);
    G2D_PtTable* table = G2D_PtTableNew(orig->fuzz, orig->memmgr);
    if (table) G2D_PtTableBeCopyOf(table, orig);
    return table;
}

void G2D_PtTableFree(G2D_PtTable* table) {
    if (!table) return;
    G2D_PtTablePurge(table);
    WVMEMMGR_Free(table->memmgr, table);
}

void G2D_PtTableInit(G2D_PtTable* table, double fuzz, WVMEMMGR_MemoryMgr* memmgr) {
    WV_ASSERT(table);
    WV_ASSERT(fuzz >= 0.0);
    table->memmgr = memmgr;
    table->fuzz = fuzz;
    table->points.init(memmgr);
    table->chains.init(memmgr);
    table->nextInChain.init(memmgr);
    table->lent.init(memmgr);
    table->lentAs.init(memmgr);
    table->lentPlace.init(memmgr);
    table->mayHoldEqualPts = false;
    G2D_InitMbr(&table->mbr);
}

void G2D_PtTableInitAsCopy(G2D_PtTable* table, const G2D_PtTable* orig) {
    WV_ASSERT(orig);
    G2D_PtTableInit(table, 0.0, orig->memmgr);
    G2D_PtTableBeCopyOf(table, orig);
}

void G2D_PtTablePurge(G2D_PtTable* table) {
    WV_ASSERT(table);
    table->points.purge();
    table->chains.purge();
    table->nextInChain.purge();
    table->lent.purge();
    table->lentAs.purge();
    table->lentPlace.purge();
}

void G2D_PtTableBeCopyOf(G2D_PtTable* table, const G2D_PtTable* orig) {
    WV_ASSERT(table);
    WV_ASSERT(orig);
    wv::settleLentPts(*orig, wv::Loans::keep);
    table->points.beCopyOf(orig->points);
    table->mayHoldEqualPts = orig->mayHoldEqualPts;
    table->fuzz = orig->fuzz;
    table->mbr = orig->mbr;
    wv::forgetCells(*table);
    wv::endLoans(*table);
}

void G2D_PtTableMakeEmpty(G2D_PtTable* table) {
    table->points.clear();
    table->mayHoldEqualPts = false;
    wv::forgetCells(*table);
    wv::endLoans(*table);
    G2D_InitMbr(&table->mbr);
}

int G2D_PtTableLength(const G2D_PtTable* table) {
    WV_ASSERT(table);
    return static_cast<int>(table->points.size());
}

G2D_Pt G2D_PtTableGet(const G2D_PtTable* table, int id) {
    return table->points[id];
}

G2D_Pt* G2D_PtTableGetRef(G2D_PtTable* table, int id) {
    G2D_Pt* p = &table->points[id];
    wv::lendPt(*table, id);
    return p;
}

int G2D_PtTableEnter(G2D_PtTable* table, const G2D_Pt* p) {
    if (int id = 0; G2D_PtTableContains(table, p, &id)) return id;
    G2D_UnionMbrWithPt(&table->mbr, p);
    return table->points.append(*p);
}

int G2D_PtTableContains(const G2D_PtTable* table, const G2D_Pt* p, int* id) {
    WV_ASSERT(table);
    WV_ASSERT(p);
    WV_ASSERT(id);
    const std::optional<int> match = wv::FindPtInTable(*table, *p);
    if (match) *id = *match;
    return match.has_value();
}
