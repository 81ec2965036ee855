// Triangle strips over the triangles of a network that are neither deleted nor hidden.
//
// The triangles of a strip get consecutive numbers in `tstrip`. A strip starts on an even number,
// and at least one number stays free between two strips. Each triangle is turned so that the strip
// enters it through edge 0 and `vert[2]` is its new vertex.
//
// When the reporter asks to stop, either run gives TIN_NO_TSTRIPS and keeps what it has laid.
#pragma once

#include "wvtin/tin.h"

/// Lays out the longest strip that is left, again and again, numbering from `tsid`, and gives
/// `tsid`. A triangle that fits in no strip of two gets no number.
KX_API int TINTS_GenerateTStrips(TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter);

/// Recovers the strips of triangles that were stored strip by strip: each starts at the first
/// triangle without a number and leaves it through edge 1. Gives the next free number.
KX_API int TINTS_ReconstructTStrips(TIN_Tin* tin, int tsid, WVRPT_Reporter* reporter);
