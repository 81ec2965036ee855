/*
 * Counts what a scene holds and measures its world bounds in one walk over the paths from its
 * root. Summary hands each geoset and terrain, with its placement matrix, to a Tally that lives as
 * long as the walk. The Tally adds up the counts and extends the bounds, from the shape itself
 * when it is small or seldom met, and through a PointCloud when it is met often.
 */
#include "summary.h"

#include <optional>
#include <unordered_map>

#include "kx/graph.h"
#include "kx/terrain.h"
#include "pointCloud.h"

namespace kxload {
namespace {

/// The sum, over the primitives, of how many vertices each has beyond the first `opening`.
std::uint64_t verticesBeyond(int opening, const kxGeoSet& geoSet) {
    // A strip of 5 vertices has 5 - 2 = 3 triangles, or 5 - 1 = 4 lines. One shorter than its
    // opening counts as 0 and takes nothing from the others.
    std::uint64_t count = 0;
    for (int i = 0; i < geoSet.getNumPrims(); ++i)
        count += std::max(geoSet.getPrimLength(i) - opening, 0);
    return count;
}

template <class Visit>
void forEachVertex(const kxGeoSet& geoSet, Visit visit) {
    const auto coords = geoSet.coords();
    for (int i = 0, count = coords ? geoSet.getNumVerts() : 0; i < count; ++i) visit(coords[i]);
}

template <class Visit>
void forEachVertex(const kxASD& terrain, Visit visit) {
    for (const kxASDFace& face : terrain.faces()) {
        // A face for which cornersOf gives nothing is passed over.
        if (const auto corners = terrain.cornersOf(face)) std::ranges::for_each(*corners, visit);
    }
}

kxBox ownBox(const kxGeoSet& geoSet) {
    return geoSet.vertexBox();
}

kxBox ownBox(const kxASD& terrain) {
    return terrain.ownBox();
}

/// Turning a box would make it larger than what it holds, so each vertex is moved by itself.
template <class Shape>
void extend(kxBox& bounds, const Shape& shape, const kxMatrix4d& toWorld) {
    // An unmoved shape needs no walk over its vertices, as its own box already is its world box.
    if (toWorld == kxMatrix4d{}) return bounds.extendBy(ownBox(shape));
    forEachVertex(shape, [&](const kxVec3& vertex) {
        bounds.extendBy(kxVec3::from(toWorld.xformPt(kxVec3d::from(vertex))));
    });
}

template <class Shape>
PointCloud cloudOf(const Shape& shape) {
    std::vector<kxVec3> points;
    forEachVertex(shape, [&](const kxVec3& vertex) { points.push_back(vertex); });
    return PointCloud(std::move(points));
}

/// Adds each placement of a geoset or a terrain to a summary, in a time that does not grow with its
/// size once it has been met a few times.
class Tally {
public:
    explicit Tally(Summary& summary) : summary_(summary) {}

    void add(const kxGeoSet& geoSet, const kxMatrix4d& toWorld) {
        // A geoset within both limits is cheap to walk again at each placement, so it gets no
        // entry in the map.
        if (geoSet.getNumPrims() <= fewPrimitives && geoSet.getNumVerts() <= fewVertices) {
            summary_.primitives += Primitives(geoSet);
            return extend(summary_.bounds, geoSet, toWorld);
        }
        // The key is the address, so a geoset reached over several paths has one entry.
        Known& known = known_[&geoSet];
        // This must come before place, which raises the count: the primitives are worked out at
        // the first meeting only.
        if (known.placements == 0) known.primitives = Primitives(geoSet);
        summary_.primitives += known.primitives;
        place(geoSet, known, toWorld);
    }

    void add(const kxASD& terrain, const kxMatrix4d& toWorld) {
        summary_.terrainFaces += terrain.faces().size();
        place(terrain, known_[terrain.faces().data()], toWorld);  // clones share their tables
    }

private:
    static constexpr int fewPrimitives = 64;
    static constexpr int fewVertices = 64;
    static constexpr int fewPlacements = 16;

    struct Known {
        int placements = 0;
        Primitives primitives;
        std::optional<PointCloud> cloud;
    };

    template <class Shape>
    void place(const Shape& shape, Known& known, const kxMatrix4d& toWorld) {
        // Placements 1 to 16 use the shape itself; the 17th builds the cloud, which serves from
        // then on. A shape met seldom thus never pays for the sorting.
        if (++known.placements <= fewPlacements) return extend(summary_.bounds, shape, toWorld);
        if (!known.cloud) known.cloud = cloudOf(shape);
        known.cloud->extend(summary_.bounds, toWorld);
    }

    Summary& summary_;
    std::unordered_map<const void*, Known> known_;
};

}  // namespace

Primitives::Primitives(const kxGeoSet& geoSet) {
    switch (geoSet.getPrimType()) {
        case KxPrimPoints: points = geoSet.getNumPrims(); break;
        case KxPrimTriangles: triangles = geoSet.getNumPrims(); break;
        case KxPrimLines:
        case KxPrimLineStrips:
        // Separate lines fit the same sum: one of 2 vertices gives 2 - 1 = 1.
        case KxPrimFlatLineStrips: lines = verticesBeyond(1, geoSet); break;
        // Other types are counted as fans or strips would be: a primitive of 4 vertices gives 2
        // triangles.
        default: triangles = verticesBeyond(2, geoSet); break;
    }
}

void Primitives::operator+=(const Primitives& other) {
    triangles += other.triangles;
    lines += other.lines;
    points += other.points;
}

void Primitives::add(const kxGeode& geode) {
    for (const auto& geoSet : geode.geoSets()) *this += Primitives(*geoSet);
}

Summary::Summary(kxNode& root) {
    Tally tally(*this);
    kx::forEachPath(root, [&](const kxNode& node, const kxMatrix4d& toWorld, int) {
        ++nodes;
        if (const auto* geode = kx::cast<kxGeode>(&node)) {
            for (const auto& geoSet : geode->geoSets()) tally.add(*geoSet, toWorld);
        } else if (const auto* terrain = kx::cast<kxASD>(&node)) {
            tally.add(*terrain, toWorld);
        }
    });
}

}  // namespace kxload
