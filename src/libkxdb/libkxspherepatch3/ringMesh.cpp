// From a piece of a patch to the vertices of a frame and the strips of its rings.

#include <algorithm>
#include <cmath>
#include <vector>

#include "libkxspherepatch3/clipringsnode.h"
#include "libkxspherepatch3/scratch.h"

namespace spherepatch {
namespace {

/// The cells from `lo` up to but not including `hi`, and so the lines from `lo` to `hi`.
struct Cells {
    int lo;
    int hi;

    int count() const { return hi - lo; }
};

/// The last line at or before `from` and the first at or after `to`, as far as the grid goes.
Cells boundingLines(std::span<const double> lines, double from, double to) {
    const int last = static_cast<int>(lines.size()) - 1;
    Cells bounds{0, last};
    while (bounds.lo < last && lines[bounds.lo + 1] <= from) ++bounds.lo;
    while (bounds.hi > 1 && lines[bounds.hi - 1] >= to) --bounds.hi;
    return bounds;
}

/// A line of the grid that crosses or bounds the piece.
struct Line {
    double degrees;
    double sine;
    double cosine;
    double coord;  ///< of the texture
};

/// The columns or the rows of a piece. Distances from the centre count toward the later lines,
/// whichever way the texture runs, so that a mirrored piece gets the same rings.
class Axis {
public:
    Axis(std::span<const double> degrees, Arc extent, double coord0, double coord1, double center,
         std::pmr::memory_resource& memory)
        : lines_(&memory), extent_(extent), isMirrored_(coord1 < coord0), center_(center) {
        lines_.reserve(degrees.size());
        for (const double angle : degrees) {
            lines_.push_back({angle, std::sin(toRadians(angle)), std::cos(toRadians(angle)),
                              interpolate(angle, extent.lo, extent.hi, coord0, coord1)});
        }
    }

    const std::pmr::vector<Line>& lines() const { return lines_; }
    int nVerts() const { return static_cast<int>(lines_.size()); }
    int nSegs() const { return nVerts() - 1; }

    /// Brings the first and then the last line onto the piece's border. For each it calls
    /// `move(line, from, to, fraction)`: the line now lies that far between the other two. That is
    /// measured in degrees, since the texture coordinate may not change at all across a sliver.
    template <class Move>
    void moveEndsOntoBorder(Move&& move) {
        const auto moveEnd = [&](int line, int from, double border) {
            const Line before = lines_[from];
            const Line after = lines_[from + 1];
            const double fraction = fractionAlong(border, before.degrees, after.degrees);
            lines_[line].degrees = border;
            lines_[line].coord = before.coord + fraction * (after.coord - before.coord);
            move(line, from, from + 1, fraction);
        };
        moveEnd(0, 0, extent_.lo);
        moveEnd(nSegs(), nSegs() - 1, extent_.hi);
    }

    /// No cells, at the one that holds the centre or at the end nearest to it.
    Cells atCenter() const {
        int cell = 0;
        while (cell < nSegs() && distance(cell + 1) <= 0) ++cell;
        return {cell, cell};
    }

    /// With the neighbouring cells whose far side is within `radius` of the centre.
    Cells grown(Cells cells, float radius) const {
        while (cells.lo > 0 && -distance(cells.lo - 1) <= radius) --cells.lo;
        while (cells.hi < nSegs() && distance(cells.hi + 1) <= radius) ++cells.hi;
        return cells;
    }

    double fartherEnd(Cells cells) const {
        return std::max(-distance(cells.lo), distance(cells.hi));
    }
    /// Negative when the centre lies outside the cells.
    double nearerEnd(Cells cells) const {
        return std::min(-distance(cells.lo), distance(cells.hi));
    }

private:
    double distance(int line) const {
        const double offset = lines_[line].coord - center_;
        return isMirrored_ ? -offset : offset;
    }

    std::pmr::vector<Line> lines_;
    Arc extent_;
    bool isMirrored_;
    double center_;
};

/// The cells that a ring and those inside it take of a piece.
struct Box {
    Cells s;
    Cells t;

    int numCells() const { return s.count() * t.count(); }
};

kxVec3 between(const kxVec3& from, const kxVec3& to, double fraction) {
    return kxVec3::from(kxVec3d::from(from) * (1 - fraction) + kxVec3d::from(to) * fraction);
}

kxVec2d between(const kxVec2d& from, const kxVec2d& to, double fraction) {
    return {from.x + fraction * (to.x - from.x), from.y + fraction * (to.y - from.y)};
}

}  // namespace

/// Appends one piece to the node's open frame.
class ClipRingsNode::MeshBuilder {
public:
    MeshBuilder(ClipRingsNode& node, Axis& columns, Axis& rows)
        : node_(node),
          frame_(*node.curFluxData_),
          columns_(columns),
          rows_(rows),
          base_(node.nVerts_) {}

    void addVertices(double radius, const kxVec3d& origin) {
        const auto total = base_ + std::int64_t{columns_.nVerts()} * rows_.nVerts();
        nodeCheck(total <= node_.maxNumVerts_, "nVerts + nVertsS*nVertsT <= maxNumVerts");
        nodeCheck(total < node_.maxNumVerts_, "nVerts < maxNumVerts");
        for (const Line& lat : rows_.lines()) {
            for (const Line& lon : columns_.lines()) {
                const kxVec3d normal{lat.cosine * lon.sine, -lat.cosine * lon.cosine, lat.sine};
                const int index = node_.nVerts_++;
                frame_.sharedVerts[index] = kxVec3::from(normal * radius - origin);
                frame_.sharedNorms[index] = kxVec3::from(normal);
                frame_.sharedTexCoordsD[index] = {lon.coord, lat.coord};
            }
        }
    }

    /// Along the chords of the grid and not over the sphere, so that the pieces on either side of a
    /// border meet without a crack.
    void moveEdgesOntoBorders() {
        rows_.moveEndsOntoBorder([&](int row, int from, int to, double fraction) {
            for (int i = 0; i < columns_.nVerts(); ++i) {
                place(vertex(i, row), vertex(i, from), vertex(i, to), fraction);
            }
        });
        columns_.moveEndsOntoBorder([&](int column, int from, int to, double fraction) {
            for (int j = 0; j < rows_.nVerts(); ++j) {
                place(vertex(column, j), vertex(from, j), vertex(to, j), fraction);
            }
        });
    }

    void addRings() {
        const int numCells = columns_.nSegs() * rows_.nSegs();
        Box inner{columns_.atCenter(), rows_.atCenter()};
        for (int ring = 0; ring < node_.nRings_ && inner.numCells() < numCells; ++ring) {
            const float radius = node_.ringRadii_[ring];
            const Box outer{columns_.grown(inner.s, radius), rows_.grown(inner.t, radius)};
            extendRing(frame_.ringPreCullParamss[ring], inner, outer);
            addStrips(ring, inner, outer);
            inner = outer;
        }
        nodeCheck(numQuadsAdded_ == numCells, "numQuadsAdded == (nVertsS-1)*(nVertsT-1)");
    }

private:
    std::uint16_t vertex(int column, int row) const {
        return static_cast<std::uint16_t>(base_ + row * columns_.nVerts() + column);
    }

    void place(int index, int from, int to, double fraction) {
        const auto blend = [&](const auto& values) {
            values[index] = between(values[from], values[to], fraction);
        };
        blend(frame_.sharedVerts);
        blend(frame_.sharedNorms);
        blend(frame_.sharedTexCoordsD);
    }

    void extendRing(RingPreCullParams& ring, const Box& inner, const Box& outer) const {
        const double farthest = std::max(columns_.fartherEnd(outer.s), rows_.fartherEnd(outer.t));
        const double nearest = std::min(columns_.nearerEnd(inner.s), rows_.nearerEnd(inner.t));
        ring.bboxMaxDist = std::max(ring.bboxMaxDist, static_cast<float>(farthest));
        ring.bboxMinDist = std::max(0.0f, std::min(ring.bboxMinDist, static_cast<float>(nearest)));
    }

    void addStrips(int ring, const Box& inner, const Box& outer) {
        for (int row = outer.t.lo; row < outer.t.hi; ++row) {
            if (row < inner.t.lo || row >= inner.t.hi) {
                addStrip(ring, row, outer.s);
            } else {
                addStrip(ring, row, {outer.s.lo, inner.s.lo});
                addStrip(ring, row, {inner.s.hi, outer.s.hi});
            }
        }
    }

    void addStrip(int ring, int row, Cells cells) {
        if (cells.count() == 0) return;
        int& nIndices = node_.nIndicess_[ring];
        int& nStrips = node_.nStripss_[ring];
        const int length = 2 * (cells.count() + 1);
        nodeCheck(length < node_.maxNumIndicesPerRing_ - nIndices, "ii < maxNumIndicesPerRing");
        nodeCheck(nStrips < node_.maxNumStripsPerRing_, "nStrips <= maxNumStripsPerRing");

        std::uint16_t* indices = node_.indicess_[ring];
        for (int column = cells.lo; column <= cells.hi; ++column) {
            indices[nIndices++] = vertex(column, row + 1);
            indices[nIndices++] = vertex(column, row);
        }
        node_.stripLengthss_[ring][nStrips++] = length;
        numQuadsAdded_ += cells.count();
    }

    ClipRingsNode& node_;
    FluxData& frame_;
    Axis& columns_;
    Axis& rows_;
    const int base_;
    int numQuadsAdded_ = 0;
};

void ClipRingsNode::addSpherePatchMesh(const PatchArea& piece, std::span<const double> globalLons,
                                       std::span<const double> globalLats, double radius,
                                       const kxVec3d& origin) {
    nodeCheck(curFluxData_, "curFluxData != NULL");
    nodeCheck(!globalLons.empty(), "nGlobalLons >= 1");
    nodeCheck(!globalLats.empty(), "nGlobalLats >= 1");
    const Cells lons = boundingLines(globalLons, piece.lon0, piece.lon1);
    const Cells lats = boundingLines(globalLats, piece.lat0, piece.lat1);
    if (lons.count() < 1 || lats.count() < 1) return;

    Scratch scratch;
    Axis columns(globalLons.subspan(lons.lo, lons.count() + 1), piece.lons(), piece.s0, piece.s1,
                 center_.x, scratch);
    Axis rows(globalLats.subspan(lats.lo, lats.count() + 1), {piece.lat0, piece.lat1}, piece.t0,
              piece.t1, center_.y, scratch);
    MeshBuilder mesh(*this, columns, rows);
    mesh.addVertices(radius, origin);
    mesh.moveEdgesOntoBorders();
    mesh.addRings();
}

}  // namespace spherepatch
