// The searches of the point tables.
#pragma once

#include <optional>

#include "wvgeom/pointTable.h"

namespace wv {

/// The id of a point equal to `p`, or else of the nearest of those that sort between the corners
/// of the fuzz's square around p, or first after them, and whose distance is below twice the fuzz.
/// Takes about logarithmic time, however the points lie.
std::optional<int> FindPtInTable(const G2D_PtTable& table, const G2D_Pt& p);

/// The id of a point equal to `p`, or else of the nearest one whose x is within the fuzz and whose
/// distance is below twice the fuzz. Takes about constant time, however the points lie.
std::optional<int> FindPtInTable(const G3D_PtTable& table, const G3D_Pt& p);

/// Changes a stored point, in the index and in the search's own hash table.
void movePtInTable(G3D_PtTable& table, int id, G3D_Pt to);

/// Makes the next search hash all points afresh.
void forgetCells(G2D_PtTable& table);
void forgetCells(G3D_PtTable& table);

}  // namespace wv
