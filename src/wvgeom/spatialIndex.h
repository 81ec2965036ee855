// A static index of rectangles, which finds those that lie wholly within a given one.
#pragma once

#include <cstdint>

#include "wvgeom/geom2d.h"

struct G2D_SpatialIndex {
    std::uint32_t count;
    G2D_Mbr mbr;        ///< around all items
    G2D_MbrArray mbrs;  ///< by id
    /// The ids of the items that are not nil, sorted by each side of their rectangles.
    IntArray byXmin, byXmax, byYmin, byYmax;
    G1D_SpatialHasher xhasher, yhasher;
    int* xmasks;  ///< the buckets of each item, by id
    int* ymasks;
    WVMEMMGR_MemoryMgr* memmgr;
};

/// Writes the rectangle of an item, which is nil for one that is never to be selected.
using G2D_GetMbrFunc = void (*)(void* client, int id, G2D_Mbr* mbr);

/// Indexes the items 0 to count - 1, and keeps no link to the client. Null when there is no memory.
KX_API G2D_SpatialIndex* G2D_NewSpatialIndex(WVMEMMGR_MemoryMgr* memmgr, void* client, int count,
                                             G2D_GetMbrFunc getMbr);
KX_API void G2D_FreeSpatialIndex(G2D_SpatialIndex* spx);

/// Replaces `results` with the ids of the items within `rect`, bounds included; gives their number.
KX_API int G2D_SpxSelectWithinMbr(const G2D_SpatialIndex* spx, const G2D_Mbr* rect,
                                  IntArray* results);
