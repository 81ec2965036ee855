/*
 * Sorts geometry records into batches of one kind each and turns each batch into a geoset.
 * kxdAddGeom sends polygons through the triangulator, which also supplies their plane's normal,
 * and passes line strips and points on as they are; kxdBuildGSets then empties the batches into
 * the builder's list. Builders share the triangulator, a vertex array and a stock of spare batches
 * without a lock, so they must not run on several threads at once.
 */
#include "kx/builder.h"

#include <cassert>
#include <map>
#include <numeric>

#include "builder/batch.h"
#include "builder/triangulator.h"

namespace {

// Thousands of builders may be alive at once, so they share their scratch space.
struct Shared {
    kx::Triangulator triangulator;
    std::vector<int> vertices;
    std::vector<std::unique_ptr<kx::Batch>> spareBatches;
    std::map<int, int> mesherModes;
} shared;

constexpr std::size_t mostSpareBatches = 64;

std::unique_ptr<kx::Batch> takeSpareBatch() {
    if (shared.spareBatches.empty()) return std::make_unique<kx::Batch>();
    auto batch = std::move(shared.spareBatches.back());
    shared.spareBatches.pop_back();
    return batch;
}

void keepSpare(std::unique_ptr<kx::Batch> batch) {
    // A batch beyond the limit is freed with the parameter that owns it.
    if (shared.spareBatches.size() < mostSpareBatches)
        shared.spareBatches.push_back(std::move(batch));
}

bool contradicts(std::span<const kxVec3> normals, const kxVec3d& planeNormal) {
    // Only the sum counts, so a few stray normals do not turn a polygon, and a sum at right angles
    // to the plane's normal is no contradiction.
    kxVec3d sum{};
    for (const kxVec3& normal : normals) sum = sum + kxVec3d::from(normal);
    return sum.dot(planeNormal) < 0;
}

// Lighting needs a unit normal even of a polygon that has no plane.
kxVec3 unitNormal(const kxVec3d& normal) {
    return normal == kxVec3d{} ? kxVec3{0, 0, 1} : kxVec3::from(normal.normalized());
}

}  // namespace

struct kxdGeoBuilder {
public:
    int computesNormals = 1;
    int orients = 0;
    int collapses = 0;

    void add(kxdBldrGeom& geom) {
        assert(geom.numVerts >= 0 && geom.numVerts <= geom.capacity);
        // The flag reports on this pass alone, so one left from an earlier use of the record must
        // go.
        geom.flags &= ~KxGeomConcave;
        if (geom.primType == KxPrimPolygons) {
            if (geom.numVerts >= 3) addPolygon(geom);
        } else if (geom.primType == KxPrimLineStrips) {
            if (geom.numVerts >= 2) addAsItIs(geom);
        } else {
            assert(geom.primType == KxPrimPoints);
            if (geom.numVerts >= 1) addAsItIs(geom);
        }
    }

    const kxList* build() {
        // The list belongs to the builder and is refilled here, so the one that an earlier build
        // returned changes with it.
        geoSets_->reset();
        for (const auto& batch : batches_) geoSets_->add(batch->takeGeoSet());
        // This waits until each geoset is taken, since a spare batch must be empty and moving the
        // batches leaves null pointers behind.
        for (auto& batch : batches_) keepSpare(std::move(batch));
        batches_.clear();
        return geoSets_.get();
    }

private:
    void addPolygon(kxdBldrGeom& geom) {
        const std::size_t count = geom.numVerts;
        auto polygon = shared.triangulator.triangulate({geom.coords, count});
        if (polygon.isConcave) geom.flags |= KxGeomConcave;

        const bool hasNormals = geom.normalBinding == KxBindPerVertex;
        if (orients && hasNormals && contradicts({geom.normals, count}, polygon.normal)) {
            // Reversing the whole list turns every triangle round: 0 1 2 0 2 3 becomes 3 2 0 2 1
            // 0.
            shared.vertices.assign(polygon.triangles.rbegin(), polygon.triangles.rend());
            polygon.triangles = shared.vertices;
        }

        const bool getsNormals = computesNormals && !hasNormals;
        kx::Batch& batch = batchFor(KxPrimTriangles, geom, getsNormals);
        batch.add(geom, polygon.triangles);
        // This follows add at once, so that the vertices still without a normal are exactly this
        // polygon's.
        if (getsNormals) batch.fillNormals(unitNormal(polygon.normal));
    }

    void addAsItIs(const kxdBldrGeom& geom) {
        shared.vertices.resize(geom.numVerts);
        std::iota(shared.vertices.begin(), shared.vertices.end(), 0);
        batchFor(geom.primType, geom, false).add(geom, shared.vertices);
    }

    // A polygon that is to get normals shares a batch with those that bring their own, as the
    // geoset has the same attributes either way.
    kx::Batch& batchFor(int primType, const kxdBldrGeom& geom, bool getsNormals) {
        const kx::BatchKind kind{primType, getsNormals || geom.normalBinding == KxBindPerVertex,
                                 geom.colorBinding == KxBindPerVertex,
                                 geom.texBinding == KxBindPerVertex};
        for (const auto& batch : batches_) {
            if (batch->kind == kind) return *batch;
        }
        kx::Batch& batch = *batches_.emplace_back(takeSpareBatch());
        // A spare batch still has the kind of its last use.
        batch.kind = kind;
        return batch;
    }

    std::vector<std::unique_ptr<kx::Batch>> batches_;  // in the order of their first use
    kx::Ref<kxList> geoSets_ = new (kxHeap) kxList;
};

namespace {

// Gives the member that holds a mode's value. For an unknown mode it is null: setting then does
// nothing, and reading gives 0.
int kxdGeoBuilder::*settingOf(int mode) {
    switch (mode) {
        case KxBldrComputeNormals: return &kxdGeoBuilder::computesNormals;
        case KxBldrOrient: return &kxdGeoBuilder::orients;
        case KxBldrCollapse: return &kxdGeoBuilder::collapses;
        default: return nullptr;
    }
}

}  // namespace

kxdGeoBuilder* kxdNewGeoBldr() {
    return new kxdGeoBuilder;
}

void kxdDelGeoBldr(kxdGeoBuilder* builder) {
    delete builder;
}

void kxdGeoBldrMode(kxdGeoBuilder* builder, int mode, int value) {
    if (const auto setting = settingOf(mode)) builder->*setting = value;
}

int kxdGetGeoBldrMode(const kxdGeoBuilder* builder, int mode) {
    const auto setting = settingOf(mode);
    return setting ? builder->*setting : 0;
}

void kxdAddGeom(kxdGeoBuilder* builder, kxdBldrGeom* geoms, int count) {
    // Each record is passed by reference, because add writes the concave flag back into it.
    for (int i = 0; i < count; ++i) builder->add(geoms[i]);
}

const kxList* kxdBuildGSets(kxdGeoBuilder* builder) {
    return builder->build();
}

void kxdMesherMode(int mode, int value) {
    shared.mesherModes[mode] = value;
}

int kxdGetMesherMode(int mode) {
    // A mode that was never set is entered here with 0.
    return shared.mesherModes[mode];
}
