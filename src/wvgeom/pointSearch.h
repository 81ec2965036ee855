// The searches of the point tables.
#pragma once

#include <optional>

#include "wvgeom/pointTable.h"

namespace wv {

/// The id of the point equal to `p` that a binary search of the sorted points meets, or else of the
/// nearest of those that sort between the corners of the fuzz's square around p, or first after
/// them, and whose distance is below twice the fuzz; of equally near ones, the first in that order.
/// Takes about logarithmic time while the points lie apart as entering leaves them; points made to
/// crowd p, equal ones too, cost besides a constant time each.
std::optional<int> FindPtInTable(const G2D_PtTable& table, const G2D_Pt& p);

/// The id of the point equal to `p` that a binary search of the sorted points meets, or else of the
/// nearest one whose x is within the fuzz and whose distance is below twice the fuzz; of equally
/// near ones, the first of those that sort before p, from p down, else the first after it. Takes
/// about constant time while the points lie apart as entering leaves them; points made to crowd p,
/// equal ones too, cost besides a constant time each.
std::optional<int> FindPtInTable(const G3D_PtTable& table, const G3D_Pt& p);

/// Changes a stored point, in the index and in the search's own hash table.
void movePtInTable(G3D_PtTable& table, int id, G3D_Pt to);

/// Notes that the address of a point was given out, so that the next search takes in what is done
/// there.
void lendPt(G2D_PtTable& table, int id);
void lendPt(G3D_PtTable& table, int id);

/// Whether the addresses given out are forgotten once their changes are taken in.
enum class Loans { end, keep };

/// Takes in each point that was changed at an address given out, in the index and in the hash
/// table, as the header of the tables says. A search ends the loans, so that it costs no more than
/// a constant for each address however many are out; a copy or a file, which costs a look at each
/// point anyway, keeps them, so that the addresses stay good. Costs constant time for each address,
/// and for each point changed what the header of the tables says.
void settleLentPts(const G2D_PtTable& table, Loans loans);
void settleLentPts(const G3D_PtTable& table, Loans loans);

/// Forgets the addresses given out, once none of them is good any longer, without a look.
void endLoans(G2D_PtTable& table);
void endLoans(G3D_PtTable& table);

/// Makes the next search hash all points afresh.
void forgetCells(G2D_PtTable& table);
void forgetCells(G3D_PtTable& table);

}  // namespace wv
