#include "summary.h"

#include "kx/graph.h"
#include "kx/terrain.h"

namespace kxload {
namespace {

/// The sum, over the primitives, of how many vertices each has beyond the first `opening`.
std::uint64_t verticesBeyond(int opening, const kxGeoSet& geoSet) {
    std::uint64_t count = 0;
    for (int i = 0; i < geoSet.getNumPrims(); ++i)
        count += std::max(geoSet.getPrimLength(i) - opening, 0);
    return count;
}

// Turning a box would make it larger than what it holds, so each vertex is moved by itself.
kxBox worldBox(const kxGeode& geode, const kxMatrix4d& toWorld) {
    const bool isIdentity = toWorld == kxMatrix4d{};
    kxBox box;
    for (const auto& geoSet : geode.geoSets()) {
        if (isIdentity) {
            box.extendBy(geoSet->vertexBox());
            continue;
        }
        const auto coords = geoSet->coords();
        for (int i = 0, count = coords ? geoSet->getNumVerts() : 0; i < count; ++i) {
            box.extendBy(kxVec3::from(toWorld.xformPt(kxVec3d::from(coords[i]))));
        }
    }
    return box;
}

kxBox worldBox(const kxASD& terrain, const kxMatrix4d& toWorld) {
    if (toWorld == kxMatrix4d{}) return terrain.ownBox();
    kxBox box;
    for (const kxASDFace& face : terrain.faces()) {
        const auto corners = terrain.cornersOf(face);
        if (!corners) continue;
        for (const kxVec3& corner : *corners) {
            box.extendBy(kxVec3::from(toWorld.xformPt(kxVec3d::from(corner))));
        }
    }
    return box;
}

}  // namespace

void Primitives::add(const kxGeode& geode) {
    for (const auto& geoSet : geode.geoSets()) {
        switch (geoSet->getPrimType()) {
            case KxPrimPoints: points += geoSet->getNumPrims(); break;
            case KxPrimTriangles: triangles += geoSet->getNumPrims(); break;
            case KxPrimLines:
            case KxPrimLineStrips:
            case KxPrimFlatLineStrips: lines += verticesBeyond(1, *geoSet); break;
            default: triangles += verticesBeyond(2, *geoSet); break;
        }
    }
}

Summary::Summary(kxNode& root) {
    kx::forEachPath(root, [this](const kxNode& node, const kxMatrix4d& toWorld, int) {
        ++nodes;
        if (const auto* geode = kx::cast<kxGeode>(&node)) {
            primitives.add(*geode);
            bounds.extendBy(worldBox(*geode, toWorld));
        } else if (const auto* terrain = kx::cast<kxASD>(&node)) {
            terrainFaces += terrain->faces().size();
            bounds.extendBy(worldBox(*terrain, toWorld));
        }
    });
}

}  // namespace kxload
