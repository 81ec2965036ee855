// Tables of distinct points, with ids that count from 0 in the order of entry.
//
// A point that is looked up or entered matches an equal one, or else the nearest of those around
// it. By Manhattan distance, a stored point nearer than the fuzz always gives a match, and one at
// twice the fuzz or more is never the match.
//
// A stored point may be changed at the address that GetRef gives until the table is next searched
// or, in space, set. That call takes in the changes made at the addresses given since the one
// before it, and the table then forgets those addresses: each costs it one look, however many are
// out, and a point to be changed again after that is asked for again. A copy or a file of the
// table takes in the changes too, but leaves the addresses good. What a change made through an
// address forgotten does is not defined, beyond that it breaks nothing: the searches may miss that
// point and its neighbours, or find them again later, but give only ids that are stored, and every
// call goes on working.
//
// Where each point changed lies between its neighbours in the order of the points, as they now
// are, that order stays as it is. Else the changes are taken in point by point, in the order in
// which their addresses were first given: a point that still sorts between its neighbours keeps
// its place in the order, and one that does not leaves it and goes back in where a binary search of
// the order puts it, before the equal point that the search meets, if any. The searches then find
// the point where it now lies, with the ids that the sorted search gives: equal points by their
// places in the order, and near ones as the scans of that order meet them. A changed point merges
// with no other point, and the box stays as it was.
//
// A change that leaves its point alone where it sorts costs about logarithmic time. One that moves
// the point out of its place, or makes it equal to another, first puts into the sorted order of the
// points those entered since it was last needed whole, and then takes the point out of it and back
// in: each step costs time in proportion to how far along the order it lies from the last place
// changed, up to the number of points, and moving a point that has equals costs besides a constant
// time for each of them. Points made to crowd a search, equal ones too, cost it a constant time
// each.
#pragma once

#include <cstdio>

#include "wvgeom/geom2d.h"
#include "wvgeom/geom3d.h"

struct G2D_PtTable {
    WVMEMMGR_MemoryMgr* memmgr;
    G2D_Mbr mbr;  ///< of the points entered
    G2D_PtIxArray points;
    double fuzz;
    /// A hash table that the search keeps: the first id of each chain, and the one after each id.
    mutable IntArray chains, nextInChain;
    /// The points whose addresses are good, given out since the last search, Set, emptying or copy
    /// into this table: their ids, the value under which the index and the hash table hold each,
    /// and for each id its place here.
    IntArray lent;
    G2D_PtArray lentAs;
    IntArray lentPlace;
    /// Whether two points may be equal, as only a change at an address can make them. Their order
    /// then follows from the changes, and the searches take equal points by their places in it.
    bool mayHoldEqualPts;
};

struct G3D_PtTable {
    WVMEMMGR_MemoryMgr* memmgr;
    G3D_Mbr mbr;  ///< of the points entered
    G3D_PtIxArray points;
    double fuzz;
    int usez;  ///< whether z counts in the distance; it always counts for equality
    /// A hash table that the search keeps: the first id of each chain, and the one after each id.
    mutable IntArray chains, nextInChain;
    /// The points whose addresses are good, given out since the last search, Set, emptying or copy
    /// into this table: their ids, the value under which the index and the hash table hold each,
    /// and for each id its place here.
    IntArray lent;
    G3D_PtArray lentAs;
    IntArray lentPlace;
    /// Whether two points may be equal, as only a change, by Set or at an address, or a file can
    /// make them. Their order then follows from the changes or the file, and the searches take
    /// equal points by their places in it.
    bool mayHoldEqualPts;
};

/// New and Copy give null when there is no memory.
KX_API G2D_PtTable* G2D_PtTableNew(double fuzz, WVMEMMGR_MemoryMgr* memmgr);
KX_API G2D_PtTable* G2D_PtTableCopy(const G2D_PtTable* orig);
KX_API void G2D_PtTableFree(G2D_PtTable* table);
KX_API void G2D_PtTableInit(G2D_PtTable* table, double fuzz, WVMEMMGR_MemoryMgr* memmgr);
KX_API void G2D_PtTableInitAsCopy(G2D_PtTable* table, const G2D_PtTable* orig);
KX_API void G2D_PtTablePurge(G2D_PtTable* table);
/// Takes the fuzz of `orig` too.
KX_API void G2D_PtTableBeCopyOf(G2D_PtTable* table, const G2D_PtTable* orig);
KX_API void G2D_PtTableMakeEmpty(G2D_PtTable* table);
KX_API int G2D_PtTableLength(const G2D_PtTable* table);
KX_API G2D_Pt G2D_PtTableGet(const G2D_PtTable* table, int id);
/// The address lasts until the next point is stored; the point may be changed there until the
/// table is next searched.
KX_API G2D_Pt* G2D_PtTableGetRef(G2D_PtTable* table, int id);
/// The id of the match, or else of the point newly stored.
KX_API int G2D_PtTableEnter(G2D_PtTable* table, const G2D_Pt* p);
KX_API int G2D_PtTableContains(const G2D_PtTable* table, const G2D_Pt* p, int* id);

KX_API G3D_PtTable* G3D_PtTableNew(double fuzz, int usez, WVMEMMGR_MemoryMgr* memmgr);
KX_API G3D_PtTable* G3D_PtTableCopy(const G3D_PtTable* orig);
KX_API void G3D_PtTableFree(G3D_PtTable* table);
KX_API void G3D_PtTableInit(G3D_PtTable* table, double fuzz, int usez, WVMEMMGR_MemoryMgr* memmgr);
KX_API void G3D_PtTablePurge(G3D_PtTable* table);
/// Keeps its own fuzz.
KX_API void G3D_PtTableBeCopyOf(G3D_PtTable* table, const G3D_PtTable* orig);
KX_API void G3D_PtTableMakeEmpty(G3D_PtTable* table);
KX_API int G3D_PtTableLength(const G3D_PtTable* table);
KX_API G3D_Pt G3D_PtTableGet(const G3D_PtTable* table, int id);
/// The address lasts until the next point is stored; the point may be changed there until the
/// table is next searched or set.
KX_API G3D_Pt* G3D_PtTableGetRef(G3D_PtTable* table, int id);
/// Merges nothing, and leaves the table's box as it is. A point given another value leaves its
/// place in the order of the points and goes back in where a binary search of the order puts it.
KX_API void G3D_PtTableSet(G3D_PtTable* table, int id, const G3D_Pt* p);
KX_API int G3D_PtTableEnter(G3D_PtTable* table, const G3D_Pt* p);
KX_API int G3D_PtTableContains(const G3D_PtTable* table, const G3D_Pt* p, int* pid);

/// Gives the number of points written.
KX_API int G3D_WritePointTable(const G3D_PtTable* table, std::FILE* file);
/// Initialises `table`, with the manager that is the default at the time of the call and a nil box,
/// and gives the number of points read. A damaged file gives 0 and an empty table.
KX_API int G3D_ReadPointTable(G3D_PtTable* table, std::FILE* file);
