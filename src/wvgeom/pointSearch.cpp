// The sorted index would serve, but it has to be scanned over all points whose x is within the
// fuzz, and terrain has whole columns of those. So the points are also hashed by their cells in a
// grid. Points that did not merge lie at least the fuzz apart, which bounds the number in a cell.
#include "wvgeom/pointSearch.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

namespace wv {
namespace {

constexpr int endOfChain = -1;

std::uint64_t mix(std::uint64_t hash, double coordinate) {
    // Coordinates that compare equal must hash alike: the two zeros do, and so do all NaNs.
    const double canonical = std::isnan(coordinate) ? NAN : coordinate + 0.0;
    hash ^= std::bit_cast<std::uint64_t>(canonical);
    return (hash ^ (hash >> 32)) * 0x9e3779b97f4a7c15;
}

class Grid {
public:
    // A cell is over eight times the fuzz wide, so that a search touches at most two along an axis.
    // Its width is a power of two, so that dividing by it rounds nothing.
    explicit Grid(const G3D_PtTable& table)
        : table_(table), cellWidth_(16.0 * std::exp2(std::logb(table.fuzz))) {
        takeInNewPoints();
    }

    /// Whether anything but an equal point can match.
    bool hasSurroundings(const G3D_Pt& p) const {
        return table_.fuzz > 0.0 && std::isfinite(p.x) && std::isfinite(p.y) &&
               (!table_.usez || std::isfinite(p.z));
    }

    /// A point without surroundings is a cell to itself.
    G3D_Pt cellOf(const G3D_Pt& p) const { return hasSurroundings(p) ? cellAt(p) : p; }

    /// Calls `visit(id)` for the points of a cell, and for any others that hash alike.
    template <class Visit>
    void visitCell(const G3D_Pt& cell, Visit visit) const {
        for (int id = chainOf(cell); id != endOfChain; id = table_.nextInChain[id]) visit(id);
    }

    /// The same for the eight cells, or fewer, that hold what is within `reach` of p on each axis.
    template <class Visit>
    void visitAround(const G3D_Pt& p, double reach, Visit visit) const {
        const G3D_Pt low = cellAt(p - G3D_Pt{reach, reach, reach});
        const G3D_Pt high = cellAt(p + G3D_Pt{reach, reach, reach});
        for (const double x : {low.x, high.x}) {
            for (const double y : {low.y, high.y}) {
                visitCell({x, y, low.z}, visit);
                if (high.z != low.z) visitCell({x, y, high.z}, visit);
                if (high.y == low.y) break;
            }
            if (high.x == low.x) break;
        }
    }

    void link(int id) const {
        table_.nextInChain[id] = std::exchange(chainOf(cellOf(table_.points[id])), id);
    }

    /// False when the point is not in the chain of its cell, having been changed at its address.
    bool unlink(int id) const {
        int* entry = &chainOf(cellOf(table_.points[id]));
        while (*entry != id && *entry != endOfChain) entry = &table_.nextInChain[*entry];
        if (*entry == endOfChain) return false;
        *entry = table_.nextInChain[id];
        return true;
    }

private:
    G3D_Pt cellAt(const G3D_Pt& p) const {
        return {cellAlongAxis(p.x), cellAlongAxis(p.y), table_.usez ? cellAlongAxis(p.z) : 0.0};
    }

    double cellAlongAxis(double coordinate) const {
        // A search may reach past the largest number, and then ends in that number's cell.
        coordinate = std::clamp(coordinate, -DBL_MAX, DBL_MAX);
        const double cell = std::round(coordinate / cellWidth_);
        return std::isfinite(cell) ? cell : coordinate;
    }

    int& chainOf(const G3D_Pt& cell) const {
        const std::uint64_t hash = mix(mix(mix(0, cell.x), cell.y), cell.z);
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

    const G3D_PtTable& table_;
    const double cellWidth_;
};

/// Of two points at one distance from p, one that sorts before p beats one that sorts after it, and
/// on either side the one that sorts closer wins.
bool winsTie(const G3D_Pt& q, const G3D_Pt& rival, const G3D_Pt& p) {
    const int side = ComparePts3D::compare(q, p);
    if (side != ComparePts3D::compare(rival, p)) return side < 0;
    return ComparePts3D::compare(rival, q) == side;
}

std::optional<int> findNearest(const G3D_PtTable& table, const Grid& grid, const G3D_Pt& p) {
    const double reach = 2.0 * table.fuzz;
    double best = reach;
    std::optional<int> match;
    grid.visitAround(p, reach, [&](int id) {
        const G3D_Pt& q = table.points[id];
        if (q.x < p.x - table.fuzz || p.x + table.fuzz < q.x) return;
        const G3D_Pt offset = q - p;
        const double distance =
            std::abs(offset.x) + std::abs(offset.y) + (table.usez ? std::abs(offset.z) : 0.0);
        if (distance < best || (distance == best && match && winsTie(q, table.points[*match], p))) {
            best = distance;
            match = id;
        }
    });
    return match;
}

}  // namespace

std::optional<int> FindPtInTable(const G3D_PtTable& table, const G3D_Pt& p) {
    const Grid grid(table);
    std::optional<int> equal;
    grid.visitCell(grid.cellOf(p), [&](int id) {
        if (ComparePts3D::compare(table.points[id], p) == 0) equal = id;
    });
    return equal || !grid.hasSurroundings(p) ? equal : findNearest(table, grid, p);
}

void movePtInTable(G3D_PtTable& table, int id, G3D_Pt to) {
    const Grid grid(table);
    const bool wasInItsCell = grid.unlink(id);
    table.points.set(id, to);
    if (wasInItsCell) {
        grid.link(id);
    } else {
        forgetCells(table);
    }
}

void forgetCells(G3D_PtTable& table) {
    table.chains.clear();
}

}  // namespace wv
