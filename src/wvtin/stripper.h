// The working record of one strip run, and the walk that a strip takes across the triangles.
#pragma once

#include <cstdint>

#include "wvtin/tin.h"

namespace tin {

/// One side of a triangle, and the strip that enters the triangle there: 3 * id + side. The sides
/// are numbered as they were when the run began, however the triangle is turned later.
using Tricode = std::uint32_t;

constexpr TIN_Id triOf(Tricode tricode) {
    return tricode / 3;
}

constexpr Tricode sideOf(TIN_Id triId, std::uint32_t side) {
    return 3 * triId + side;
}

WV_ARRAY_TYPE(WordArray, std::uint32_t);

struct TINTS_TStripper {
    WVMEMMGR_MemoryMgr* memmgr;
    WVRPT_Reporter* reporter;
    TIN_Tin* tin;
    std::uint32_t numtris;
    std::uint32_t numtricodes;
    WordArray neighbour;  ///< by tricode: the same edge from its other side, if a strip may cross
    std::uint32_t nexttstripid;

    // The rest serves the search for the longest strip.
    WordArray tstripLength;       ///< by tricode: no strip from there is longer
    std::uint32_t numcandidates;  ///< tricodes that may still start a strip of two
    WordArray heads, tails;  ///< by length: the ends of the queue of candidates with that bound
    WordArray tricodes;      ///< by tricode: the next in its queue
    std::uint32_t longest;   ///< the queues above this length are empty
    WordArray scratch;       ///< the tricodes of the latest walk
    WordArray visited;       ///< by triangle: its place in that walk, if it is in it
};

void InitTStripper(TINTS_TStripper* tstripper, TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter);
void PurgeTStripper(TINTS_TStripper* tstripper);
/// Finds the neighbours.
void PopulateTStripper(TINTS_TStripper* tstripper);

/// Whether a triangle is neither deleted nor hidden, nor in a strip yet.
bool isAvailable(const TIN_Tri& tri);

/// Where a strip goes from its triangle number `step`, which it entered at `tricode`; or nil.
Tricode NextTricodeInSequence(const TINTS_TStripper* tstripper, Tricode tricode,
                              std::uint32_t step);

/// Turns and numbers the triangles of the strip from `tricode`, and gives their number.
std::uint32_t LayoutTStrip(TINTS_TStripper* tstripper, Tricode tricode);

/// Lays out strips of two or more, the longest first. False when the reporter asks to stop.
bool layOutLongestFirst(TINTS_TStripper* tstripper);

}  // namespace tin
