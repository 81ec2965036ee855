// The searches of the point tables.
#pragma once

#include <optional>

#include "wvgeom/pointTable.h"

namespace wv {

/// The lowest id of the points equal to `p`, or else of the nearest of those that sort between the
/// corners of the fuzz's square around p, or first after them, and whose distance is below twice
/// the fuzz. Takes about logarithmic time, however the points lie.
std::optional<int> FindPtInTable(const G2D_PtTable& table, const G2D_Pt& p);

/// The lowest id of the points equal to `p`, or else of the nearest one whose x is within the fuzz
/// and whose distance is below twice the fuzz. Takes about constant time, however the points lie.
std::optional<int> FindPtInTable(const G3D_PtTable& table, const G3D_Pt& p);

/// Changes a stored point, in the index and in the search's own hash table.
void movePtInTable(G3D_PtTable& table, int id, G3D_Pt to);

/// Notes that the address of a point was given out, so that the searches look for it where it is
/// now, however it is changed there.
void lendPt(G2D_PtTable& table, int id);
void lendPt(G3D_PtTable& table, int id);

/// Moves each point that was changed at its address to its new place in the index and in the hash
/// table. The searches do so themselves; a copy or a file takes the index as it is.
void settleLentPts(const G2D_PtTable& table);
void settleLentPts(const G3D_PtTable& table);

/// Forgets the addresses given out, once none of them is good any longer.
void endLoans(G2D_PtTable& table);
void endLoans(G3D_PtTable& table);

/// Makes the next search hash all points afresh.
void forgetCells(G2D_PtTable& table);
void forgetCells(G3D_PtTable& table);

}  // namespace wv
