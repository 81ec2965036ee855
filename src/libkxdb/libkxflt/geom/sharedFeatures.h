// The shared features, by which faces can be kept in graphics states of their own.
#pragma once

#include "libkxflt/geom/polyState.h"

class fltFeature;

namespace flt {

/// Whether the settings ask for light points, or for other faces, to be sorted by feature.
bool sortsByFeature(bool lightPoints);

/// Of the current palette; null for an index that it does not have.
fltFeature* featureAt(int index);

void BindPolyFeature(PolyState& poly);

}  // namespace flt
