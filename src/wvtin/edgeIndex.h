// The index that finds an edge by its vertices.
//
// Keeping it sorted would move half of it for each new edge. So new edges gather behind the sorted
// part, where a hash table finds them, and are merged in when somebody needs the order.
#pragma once

#include <span>

#include "wvtin/tin.h"

namespace tin {

/// For a live edge that is not in the index yet.
void addToEdgeIndex(TIN_Tin* tin, TIN_Id edgeid);

/// Where a live edge stands in the index, which this puts in order.
std::uint32_t positionInEdgeIndex(TIN_Tin* tin, TIN_Id edgeid);

void removeFromEdgeIndex(TIN_Tin* tin, TIN_Id edgeid);

/// Puts the index in order after these edges were given other vertices. Nothing may search it
/// between the change and the repair.
void RepairEdgeIndex(TIN_Tin* tin, std::span<const TIN_Id> edgeids);

}  // namespace tin
