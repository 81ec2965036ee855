// Reads the attributes of face and light-point records of the current file.
#pragma once

#include "libkxflt/common/record.h"
#include "libkxflt/common/scan.h"
#include "libkxflt/geom/polyState.h"

namespace flt {

/// Before revision 1420, a colour index from here on means "none".
constexpr unsigned oldNoColor = 4152;

/// False for a light point, which cannot be hidden.
bool isHiddenFace(Record record, int formatRevision);

PolyState InitPolyStateForPolygon(Record face, const LookAheadInfo& info);

/// A light point that asks to be aligned, but has no adapter, gets a built-in one in `info`.
PolyState InitPolyStateForLtPoint(Record lightPoint, LookAheadInfo& info);

}  // namespace flt
