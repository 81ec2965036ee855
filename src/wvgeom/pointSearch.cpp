// The sorted index would serve, but it has to be scanned over all points whose x is within the
// fuzz, and terrain has whole columns of those. So the points are also hashed by their cells in a
// grid. Points that did not merge lie at least the fuzz apart, which bounds the number in a cell.
// Neither the index nor the grid sees a point changed at its address, so the points whose addresses
// were given out are kept aside with the values under which they are held, and the next search
// takes in those that changed and forgets them all; a copy or a file, which looks at every point
// anyway, takes them in and goes on watching them. Each address is so looked at by one search only,
// whatever the calls between: watching it at every search until a store would make n searches
// after n reads quadratic. A point that still sorts between its neighbours keeps its place in the
// index, so that equal points keep the places that a search of the sorted points meets them in.
#include "wvgeom/pointSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <unordered_map>
#include <utility>

namespace wv {
namespace {

constexpr int endOfChain = -1;
constexpr int notLent = -1;

/// What the grid needs to know of a kind of table: the coordinates of its points, whether the
/// distance counts each of them, and the order of its index.
template <class Table>
struct Space;

template <>
struct Space<G2D_PtTable> {
    using Pt = G2D_Pt;
    using Order = PtIxCompare;
    static constexpr int axes = 2;
    static std::array<double, axes> coordinates(const G2D_Pt& p) { return {p.x, p.y}; }
    static bool measures(const G2D_PtTable&, int) { return true; }
};

template <>
struct Space<G3D_PtTable> {
    using Pt = G3D_Pt;
    using Order = ComparePts3D;
    static constexpr int axes = 3;
    static std::array<double, axes> coordinates(const G3D_Pt& p) { return {p.x, p.y, p.z}; }
    static bool measures(const G3D_PtTable& table, int axis) { return axis < 2 || table.usez; }
};

std::uint64_t mix(std::uint64_t hash, double coordinate) {
    // Coordinates that compare equal must hash alike: the two zeros do, and so do all NaNs.
    const double canonical = std::isnan(coordinate) ? NAN : coordinate + 0.0;
    hash ^= std::bit_cast<std::uint64_t>(canonical);
    return (hash ^ (hash >> 32)) * 0x9e3779b97f4a7c15;
}

template <class Table>
class Grid {
    using Axes = Space<Table>;
    using Pt = typename Axes::Pt;
    static constexpr int axes = Axes::axes;

public:
    /// A cell's number along each axis, or the coordinates of a point that is a cell to itself.
    using Cell = std::array<double, axes>;

    // A cell is over eight times the fuzz wide, so that a search touches at most two along an axis.
    // Its width is a power of two, so that dividing by it rounds nothing.
    explicit Grid(const Table& table)
        : table_(table), cellWidth_(16.0 * std::exp2(std::logb(table.fuzz))) {
        takeInNewPoints();
    }

    /// Whether anything but an equal point can match.
    static bool hasSurroundings(const Table& table, const Pt& p) {
        const Cell coordinates = Axes::coordinates(p);
        for (int axis = 0; axis < axes; ++axis) {
            if (Axes::measures(table, axis) && !std::isfinite(coordinates[axis])) return false;
        }
        return table.fuzz > 0.0;
    }

    /// A point without surroundings is a cell to itself.
    Cell cellOf(const Pt& p) const {
        const Cell coordinates = Axes::coordinates(p);
        return hasSurroundings(table_, p) ? cellAt(coordinates) : coordinates;
    }

    /// Calls `visit(id)` for the points of a cell, and for any others that hash alike.
    template <class Visit>
    void visitCell(const Cell& cell, Visit visit) const {
        for (int id = chainOf(cell); id != endOfChain; id = table_.nextInChain[id]) visit(id);
    }

    /// The same for the cells, at most two along each axis, that hold what is within `reach` of p
    /// on each axis. The last axis turns fastest.
    template <class Visit>
    void visitAround(const Pt& p, double reach, Visit visit) const {
        Cell low = Axes::coordinates(p);
        Cell high = low;
        for (int axis = 0; axis < axes; ++axis) {
            low[axis] -= reach;
            high[axis] += reach;
        }
        low = cellAt(low);
        high = cellAt(high);
        for (unsigned corner = 0; corner < 1U << axes; ++corner) {
            Cell cell = low;
            bool repeats = false;
            for (int axis = 0; axis < axes; ++axis) {
                if ((corner >> (axes - 1 - axis) & 1U) == 0) continue;
                repeats = repeats || high[axis] == low[axis];
                cell[axis] = high[axis];
            }
            if (!repeats) visitCell(cell, visit);
        }
    }

    void link(int id) const {
        table_.nextInChain[id] = std::exchange(chainOf(cellOf(table_.points[id])), id);
    }

    /// False when the point is not in the chain of its cell, having been changed behind the table.
    bool unlink(int id) const {
        int* entry = &chainOf(cellOf(table_.points[id]));
        while (*entry != id && *entry != endOfChain) entry = &table_.nextInChain[*entry];
        if (*entry == endOfChain) return false;
        *entry = table_.nextInChain[id];
        return true;
    }

private:
    Cell cellAt(const Cell& coordinates) const {
        Cell cell{};
        for (int axis = 0; axis < axes; ++axis) {
            if (Axes::measures(table_, axis)) cell[axis] = cellAlongAxis(coordinates[axis]);
        }
        return cell;
    }

    double cellAlongAxis(double coordinate) const {
        // A search may reach past the largest number, and then ends in that number's cell.
        coordinate = std::clamp(coordinate, -DBL_MAX, DBL_MAX);
        const double cell = std::round(coordinate / cellWidth_);
        return std::isfinite(cell) ? cell : coordinate;
    }

    int& chainOf(const Cell& cell) const {
        std::uint64_t hash = 0;
        for (const double number : cell) hash = mix(hash, number);
        return table_.chains[(hash >> 32) * table_.chains.size() >> 32];
    }

    void takeInNewPoints() const {
        const std::uint32_t count = table_.points.size();
        IntArray& next = table_.nextInChain;
        if (table_.chains.size() <= count) {
            next.clear();
            table_.chains.clear();
            table_.chains.resize(std::bit_ceil(count + 1), endOfChain);
        }
        while (next.size() < count) link(static_cast<int>(next.append(endOfChain)));
    }

    const Table& table_;
    const double cellWidth_;
};

using PlaneGrid = Grid<G2D_PtTable>;
using SpaceGrid = Grid<G3D_PtTable>;

/// The place of point `id` in the whole index.
template <class Table>
std::uint32_t indexPositionOf(const Table& table, int id) {
    const IntArray& index = table.points.sortedIndex();
    const auto compareWithIt = table.points.comparingWith(table.points[id]);
    const std::uint32_t landing = index.search(compareWithIt).position;
    for (std::uint32_t at = landing; at < index.size() && compareWithIt(index[at]) == 0; ++at) {
        if (index[at] == id) return at;
    }
    for (std::uint32_t at = landing; at > 0 && compareWithIt(index[at - 1]) == 0; --at) {
        if (index[at - 1] == id) return at - 1;
    }
    // Not reached while the index is in order, which every change keeps it; a scan stays sound if
    // it is not.
    std::uint32_t at = 0;
    while (index[at] != id) ++at;
    return at;
}

/// The point equal to `p` that a binary search of the whole index meets first.
template <class Table>
std::optional<int> equalMetFirst(const Table& table, const typename Space<Table>::Pt& p) {
    const IntArray& index = table.points.sortedIndex();
    const Place place = index.search(table.points.comparingWith(p));
    return place.found ? std::optional<int>(index[place.position]) : std::nullopt;
}

/// The places in the index of the points that a search meets. A point with equals has its place
/// found only by a scan of them, so a search scans each run of equal points once, and not at every
/// tie, which would cost it the square of the run.
template <class Table>
class IndexPositions {
public:
    explicit IndexPositions(const Table& table) : table_(table) {}

    std::uint32_t of(int id) {
        if (const auto known = known_.find(id); known != known_.end()) return known->second;
        const IntArray& index = table_.points.sortedIndex();
        const auto compareWithIt = table_.points.comparingWith(table_.points[id]);
        std::uint32_t at = index.search(compareWithIt).position;
        while (at > 0 && compareWithIt(index[at - 1]) == 0) --at;
        for (; at < index.size() && compareWithIt(index[at]) == 0; ++at) {
            known_.emplace(index[at], at);
        }
        if (const auto known = known_.find(id); known != known_.end()) return known->second;
        return indexPositionOf(table_, id);  // not reached while the index is in order
    }

private:
    const Table& table_;
    std::unordered_map<int, std::uint32_t> known_;
};

/// Whether point `id` stands before point `rival` in the order of the index.
template <class Table>
bool sortsBefore(const Table& table, IndexPositions<Table>& positions, int id, int rival) {
    const int order = Space<Table>::Order::compare(table.points[id], table.points[rival]);
    return order < 0 || (order == 0 && positions.of(id) < positions.of(rival));
}

/// Whether the index entry of a point given another value stays where it is.
enum class Keep { never, whileInOrder, always };

/// Gives a point another value in the hash table, where there is one, and in the table.
template <class Table>
void moveInCells(Table& table, int id, const typename Space<Table>::Pt& to) {
    auto& points = table.points;
    if (table.chains.isEmpty()) {  // the next search hashes it
        points[id] = to;
        return;
    }
    const Grid<Table> grid(table);
    const bool wasInItsCell = grid.unlink(id);
    points[id] = to;
    if (wasInItsCell) {
        grid.link(id);
    } else {
        forgetCells(table);
    }
}

/// Whether point `id`, given the value `to`, keeps its index entry with no other point equal to it,
/// as the entries around it say without the backlog being put into the index: no other point has
/// its value, and `to` sorts strictly between the values that `valueOf` gives the points on either
/// side. The entry then stays where it is, whatever the rules for equal points would do with it;
/// each look costs a few binary searches, where putting in the backlog moves half the index.
template <class Table, class ValueOf>
bool keepsItsEntryAlone(const Table& table, int id, const typename Space<Table>::Pt& to,
                        ValueOf valueOf) {
    using Order = typename Space<Table>::Order;
    const auto& points = table.points;
    const auto compareWithIt = points.comparingWith(points[id]);
    std::optional<int> below;
    std::optional<int> above;
    // Where the nearest point on a side has an equal, which of them stands next to the point is not
    // known until the backlog is put in.
    const auto isAlone = [&](const IntArray& entries, std::uint32_t at) {
        const auto compareWithEntry = points.comparingWith(points[entries[at]]);
        return compareWithEntry(id) != 0 && (at == 0 || compareWithEntry(entries[at - 1]) != 0) &&
               (at + 1 == entries.size() || compareWithEntry(entries[at + 1]) != 0);
    };
    const auto takeNearer = [&](std::optional<int>& side, int entry, int towardIt) {
        const int order = side ? Order::compare(points[entry], points[*side]) : towardIt;
        if (order == towardIt) side = entry;
        return order != 0;
    };
    int holders = 0;
    for (const IntArray* entries : {&points.index, &points.backlog}) {
        const Place place = entries->search(compareWithIt);
        std::uint32_t after = place.position;
        if (place.found) {
            if ((*entries)[place.position] != id) return false;
            ++holders;
            ++after;
        }
        if (place.position > 0) {
            const std::uint32_t at = place.position - 1;
            if (!isAlone(*entries, at) || !takeNearer(below, (*entries)[at], 1)) return false;
        }
        if (after < entries->size()) {
            if (!isAlone(*entries, after) || !takeNearer(above, (*entries)[after], -1)) {
                return false;
            }
        }
    }
    return holders == 1 && (!below || Order::compare(valueOf(*below), to) < 0) &&
           (!above || Order::compare(to, valueOf(*above)) < 0);
}

/// Gives a point another value, in the index and in the hash table where there is one. An entry
/// that does not stay, as `keep` says and the value's order among its neighbours, goes where a
/// binary search for the value puts it.
template <class Table>
void moveInIndexAndCells(Table& table, int id, const typename Space<Table>::Pt& to, Keep keep) {
    using Order = typename Space<Table>::Order;
    auto& points = table.points;
    IntArray& index = points.sortedIndex();
    const std::uint32_t at = indexPositionOf(table, id);
    const int belowIt = at == 0 ? -1 : Order::compare(points[index[at - 1]], to);
    const int aboveIt = at + 1 == index.size() ? 1 : Order::compare(points[index[at + 1]], to);
    const bool stays = Order::compare(points[id], to) == 0 || keep == Keep::always ||
                       (keep == Keep::whileInOrder && belowIt <= 0 && aboveIt >= 0);
    if (!stays) {
        index.erase(at);
        const Place place = index.search(points.comparingWith(to));
        index.insert(place.position, id);
        table.mayHoldEqualPts = table.mayHoldEqualPts || place.found;
    } else {
        table.mayHoldEqualPts = table.mayHoldEqualPts || belowIt == 0 || aboveIt == 0;
    }
    moveInCells(table, id, to);
}

template <class Table>
void lendPoint(Table& table, int id) {
    IntArray& place = table.lentPlace;
    if (place.size() <= static_cast<std::uint32_t>(id)) place.resize(table.points.size(), notLent);
    if (place[id] != notLent) return;
    place[id] = static_cast<int>(table.lent.append(id));
    table.lentAs.append(table.points[id]);
}

template <class Table>
void endLoansOf(Table& table) {
    for (const int id : table.lent) table.lentPlace[id] = notLent;
    table.lent.clear();
    table.lentAs.clear();
}

/// Takes in the points changed at their addresses.
template <class Table>
void takeInChanges(Table& table) {
    using Order = typename Space<Table>::Order;
    // Each changed point first takes back the value under which it is held, so that the index and
    // the hash table hold every point as it is while they are moved one at a time. Most addresses
    // are only read through, so this loop is kept short: a point whose bytes are as they were is
    // held as it is.
    const std::uint32_t count = table.lent.size();
    const std::span<const int> ids = table.lent.contiguous();
    const std::span<typename Space<Table>::Pt> held = table.lentAs.contiguous();
    bool changed = false;
    for (std::uint32_t place = 0; place < count; ++place) {
        auto& point = table.points[ids[place]];
        if (std::memcmp(&point, &held[place], sizeof point) == 0) continue;
        if (Order::compare(point, held[place]) == 0) continue;
        std::swap(point, held[place]);
        changed = true;
    }
    if (!changed) return;
    const auto valueNow = [&](int id) -> const auto& {
        const bool isLent = static_cast<std::uint32_t>(id) < table.lentPlace.size() &&
                            table.lentPlace[id] != notLent;
        return isLent ? held[table.lentPlace[id]] : table.points[id];
    };
    // Where each point changed sorts alone between its neighbours as they now are, the index stays
    // in order with no entry moved, and so without being looked at whole.
    bool alone = true;
    for (std::uint32_t place = 0; place < count && alone; ++place) {
        const auto& point = table.points[ids[place]];
        alone = Order::compare(point, held[place]) == 0 ||
                keepsItsEntryAlone(table, ids[place], held[place], valueNow);
    }
    if (alone) {
        for (std::uint32_t place = 0; place < count; ++place) {
            if (Order::compare(table.points[ids[place]], held[place]) != 0) {
                moveInCells(table, ids[place], held[place]);
            }
        }
        return;
    }
    // Where every point changed lies between its neighbours as they now are, the index is still in
    // order and no entry moves, so that points changed together keep their order, equal ones too.
    const IntArray& index = table.points.sortedIndex();
    bool inOrder = true;
    for (std::uint32_t place = 0; place < count && inOrder; ++place) {
        if (Order::compare(table.points[ids[place]], held[place]) == 0) continue;
        const std::uint32_t at = indexPositionOf(table, ids[place]);
        inOrder =
            (at == 0 || Order::compare(valueNow(index[at - 1]), held[place]) <= 0) &&
            (at + 1 == index.size() || Order::compare(held[place], valueNow(index[at + 1])) <= 0);
    }
    const Keep keep = inOrder ? Keep::always : Keep::whileInOrder;
    for (std::uint32_t place = 0; place < count; ++place) {
        const int id = table.lent[place];
        const auto& to = table.lentAs[place];
        if (Order::compare(table.points[id], to) != 0) moveInIndexAndCells(table, id, to, keep);
    }
}

/// Takes in the changes, and forgets the addresses or goes on watching them, as `loans` says.
template <class Table>
void settleLentPoints(const Table& lender, Loans loans) {
    if (lender.lent.isEmpty()) return;
    // Only a table that is not const gives out addresses, and what the table holds for each point
    // is as it was: only where the index and the hash table hold it changes.
    Table& table = const_cast<Table&>(lender);
    takeInChanges(table);
    if (loans == Loans::end) {
        endLoansOf(table);
        return;
    }
    // Each point is now held as it is, so that the next look finds only what is changed after this.
    const std::span<const int> ids = table.lent.contiguous();
    const std::span<typename Space<Table>::Pt> held = table.lentAs.contiguous();
    for (std::uint32_t place = 0; place < ids.size(); ++place) {
        held[place] = table.points[ids[place]];
    }
}

/// The sorted index would have the search scan the points from the lower corner of the fuzz's
/// square around p to the upper one, and the first after that, in order; so of those that the grid
/// gives, only these count, and the first in order wins a tie. Where points may be equal, those
/// equal to a corner or to the first after the upper one count from and to where binary searches
/// for the corners land.
std::optional<int> findNearest(const G2D_PtTable& table, const PlaneGrid& grid, const G2D_Pt& p) {
    const G2D_PtIxArray& points = table.points;
    const G2D_Pt toCorner{table.fuzz, table.fuzz};
    const G2D_Pt low = p - toCorner;
    const G2D_Pt high = p + toCorner;
    const std::optional<int> lastScanned = points.findFirstFrom(high);
    IndexPositions<G2D_PtTable> positions(table);
    const auto isScanned = [&](int id) {
        const G2D_Pt& q = points[id];
        const int fromLow = PtIxCompare::compare(q, low);
        const bool belowHigh = PtIxCompare::compare(q, high) < 0;
        if (fromLow < 0) return false;
        if (!belowHigh && !(lastScanned && PtIxCompare::compare(q, points[*lastScanned]) == 0)) {
            return false;
        }
        if (!table.mayHoldEqualPts || (fromLow > 0 && belowHigh)) return true;
        const IntArray& index = points.sortedIndex();
        const std::uint32_t at = positions.of(id);
        return index.search(points.comparingWith(low)).position <= at &&
               at <= std::min(index.search(points.comparingWith(high)).position, index.size() - 1);
    };

    const double reach = 2.0 * table.fuzz;
    double best = reach;
    std::optional<int> match;
    grid.visitAround(p, reach, [&](int id) {
        if (!isScanned(id)) return;
        const G2D_Pt& q = points[id];
        const G2D_Pt offset = q - p;
        const double distance = std::abs(offset.y) + std::abs(offset.x);
        if (distance < best ||
            (distance == best && match && sortsBefore(table, positions, id, *match))) {
            best = distance;
            match = id;
        }
    });
    return match;
}

/// Of two points at one distance from p, one that sorts before p beats one that sorts after it, and
/// on either side the one that sorts closer wins.
bool winsTie(const G3D_PtTable& table, IndexPositions<G3D_PtTable>& positions, int id, int rival,
             const G3D_Pt& p) {
    const int side = ComparePts3D::compare(table.points[id], p);
    if (side != ComparePts3D::compare(table.points[rival], p)) return side < 0;
    return sortsBefore(table, positions, rival, id) == (side < 0);
}

std::optional<int> findNearest(const G3D_PtTable& table, const SpaceGrid& grid, const G3D_Pt& p) {
    const double reach = 2.0 * table.fuzz;
    double best = reach;
    std::optional<int> match;
    IndexPositions<G3D_PtTable> positions(table);
    grid.visitAround(p, reach, [&](int id) {
        const G3D_Pt& q = table.points[id];
        if (q.x < p.x - table.fuzz || p.x + table.fuzz < q.x) return;
        const G3D_Pt offset = q - p;
        const double distance =
            std::abs(offset.x) + std::abs(offset.y) + (table.usez ? std::abs(offset.z) : 0.0);
        if (distance < best ||
            (distance == best && match && winsTie(table, positions, id, *match, p))) {
            best = distance;
            match = id;
        }
    });
    return match;
}

/// Of the points equal to `p`, the one that a binary search of the sorted points meets. Only where
/// the cell of p holds more than one is the whole index searched.
template <class Table>
std::optional<int> findEqual(const Table& table, const Grid<Table>& grid,
                             const typename Space<Table>::Pt& p) {
    using Order = typename Space<Table>::Order;
    std::optional<int> equal;
    int count = 0;
    grid.visitCell(grid.cellOf(p), [&](int id) {
        if (Order::compare(table.points[id], p) != 0) return;
        ++count;
        if (!equal || id < *equal) equal = id;
    });
    if (count > 1 && table.mayHoldEqualPts) equal = equalMetFirst(table, p).value_or(*equal);
    return equal;
}

}  // namespace

// The equal point is found in the sorted index, which leaves its backlog waiting, so that the grid
// is only built for a table with a fuzz, or with points that may be equal.
std::optional<int> FindPtInTable(const G2D_PtTable& table, const G2D_Pt& p) {
    settleLentPoints(table, Loans::end);
    if (std::optional<int> equal = table.points.findLowest(p)) {
        return table.mayHoldEqualPts ? findEqual(table, PlaneGrid(table), p).value_or(*equal)
                                     : equal;
    }
    if (!PlaneGrid::hasSurroundings(table, p)) return std::nullopt;
    return findNearest(table, PlaneGrid(table), p);
}

std::optional<int> FindPtInTable(const G3D_PtTable& table, const G3D_Pt& p) {
    settleLentPoints(table, Loans::end);
    const SpaceGrid grid(table);
    const std::optional<int> equal = findEqual(table, grid, p);
    return equal || !SpaceGrid::hasSurroundings(table, p) ? equal : findNearest(table, grid, p);
}

void movePtInTable(G3D_PtTable& table, int id, G3D_Pt to) {
    settleLentPoints(table, Loans::end);
    const auto valueOf = [&](int other) -> const G3D_Pt& { return table.points[other]; };
    if (keepsItsEntryAlone(table, id, to, valueOf)) {
        moveInCells(table, id, to);  // where a binary search would put it back
    } else {
        moveInIndexAndCells(table, id, to, Keep::never);
    }
}

void lendPt(G2D_PtTable& table, int id) {
    lendPoint(table, id);
}

void lendPt(G3D_PtTable& table, int id) {
    lendPoint(table, id);
}

void settleLentPts(const G2D_PtTable& table, Loans loans) {
    settleLentPoints(table, loans);
}

void settleLentPts(const G3D_PtTable& table, Loans loans) {
    settleLentPoints(table, loans);
}

void endLoans(G2D_PtTable& table) {
    endLoansOf(table);
}

void endLoans(G3D_PtTable& table) {
    endLoansOf(table);
}

void forgetCells(G2D_PtTable& table) {
    table.chains.clear();
}

void forgetCells(G3D_PtTable& table) {
    table.chains.clear();
}

}  // namespace wv
