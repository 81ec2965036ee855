// Holds bound faces, sorted by graphics state and by the node that will draw them, until their
// geometry is asked for.
#pragma once

#include "kx/builder.h"
#include "kx/node.h"
#include "libkxflt/common/scan.h"
#include "libkxflt/geom/polyState.h"

struct WvFile;

namespace flt {

/// Takes the face, and the copies that `info` asks for. It may move the vertices of `geom`.
void PackageGeometryForLater(const PolyState& poly, kxdBldrGeom& geom, const LookAheadInfo& info);

/// Builds the faces that are held: a geode, a billboard, a group of these, or null for none.
/// `gstates` is the list that their indexes refer to.
kxNode* MakeGeode(WvFile& file, const kxList* gstates);

/// At the start and at the end of a load. The second drops whatever the builders still hold.
void prepareBuilders();
void dropBuilders();

}  // namespace flt
