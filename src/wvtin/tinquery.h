// The triangles that a closed ring of edges encloses.
#pragma once

#include "wvtin/tin.h"

/// The work arrays of a query. One object serves any number of queries, on any networks.
struct TINQ_Query {
    WVMEMMGR_MemoryMgr* memmgr;
    const TIN_Tin* tin;
    IntArray edgering;     ///< the caller's ring without its barbs
    IntArray ringverts;    ///< in the order of travel, ending where it began
    IntArray lefttris;     ///< for each ring edge, as it is travelled
    IntArray righttris;    ///< likewise
    int ccw;               ///< whether the inside is on the left
    int selftouching;      ///< whether the ring passes through some vertex twice
    CharArray vertcounts;  ///< by vertex: the ring edges that end there, counted up to three
    CharArray edgeflags;   ///< by edge: whether it is on the ring
    CharArray triflags;    ///< by triangle: untouched, inside or outside
};

/// Null when memory runs out.
KX_API TINQ_Query* TINQ_NewTinQuery(WVMEMMGR_MemoryMgr* memmgr);
/// Takes null.
KX_API void TINQ_FreeTinQuery(TINQ_Query* query);

/// Fills `trilist` by flooding inward from the ring, which may run either way round; each of its
/// edges must touch the next. An edge walked out and straight back (a barb) is ignored, and a ring
/// without area encloses nothing.
KX_API void TINQ_FindTrisEnclosedByEdgeRing(const TIN_Tin* tin, TINQ_Query* query,
                                            const IntArray* edgering, IntArray* trilist);
