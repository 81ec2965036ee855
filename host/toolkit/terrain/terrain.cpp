/*
 * Keeps the tables, states and queries of a terrain, and answers the queries by projecting points
 * onto its faces. The tables stay in the caller's arrays, while the box and the Surface are worked
 * out from them. Setting the vertices or the faces runs config, which renews the box, drops the
 * Surface and answers all stored queries again. After a change inside an array, config has to be
 * called for the box and the answers to follow.
 */
#include "kx/terrain.h"

#include <new>

#include "memory/classType.h"
#include "terrain/surface.h"

KX_DEFINE_CLASS_TYPE(kxASD, kxNode)

namespace {

struct Array {
    kx::Hold elements;
    int contents = KxASDPlain;
    int count = 0;

    void replace(void* newElements, int newCount) {
        elements.replace(newElements);
        // A null array counts as empty whatever count came with it, and a negative count becomes
        // 0, so users of `count` need no checks of their own.
        count = newElements ? std::max(newCount, 0) : 0;
    }
};

struct QueryArray {
    kx::Hold points;
    kx::Hold directions;
    int count;
    kx::Ref<kxFlux> results;
    kxBox span{};

    // Writes `count` points into the results, which must have room for them. A point whose line
    // meets nothing is its own answer and still extends the span.
    void answer(kx::Surface& surface) {
        const auto* from = static_cast<const kxVec3*>(points.get());
        const auto* along = static_cast<const kxVec3*>(directions.get());
        auto* to = static_cast<kxVec3*>(results->getWritableData());
        span = {};
        for (int i = 0; i < count; ++i) {
            const auto found = surface.project(from[i], along[i]);
            to[i] = found ? found->point : from[i];
            span.extendBy(found ? found->span : kxBox{from[i], from[i]});
        }
        results->writeComplete();
    }
};

}  // namespace

struct kxASD::Shared : kxMemory {
    kx::Table<Array> tables;
    Array stateArray;
    kx::Vector<kx::Ref<kxGeoState>> states;
    kx::Vector<QueryArray> queries;
    kxBox box;
    std::optional<kx::Surface> surface;  ///< made for the first query: most terrains have none

    // Building the Surface sorts all the faces, so it is done once and kept until config drops it.
    kx::Surface& surfaceOf(const kxASD& terrain) {
        return surface ? *surface : surface.emplace(terrain);
    }
};

kxASD::kxASD() : kxNode(getClassType()), shared_(new Shared) {
    if (!shared_) throw std::bad_alloc();
}

kxBox kxASD::ownBox() const {
    return shared_->box;
}

void kxASD::setAttr(KxASDTable which, int contents, int count, void* table) {
    Array& array = shared_->tables[which];
    array.replace(table, count);
    array.contents = contents;
    // The box and the Surface depend on these two tables alone.
    if (which == KxASDVertices || which == KxASDFaces) config();
}

void kxASD::getAttr(KxASDTable which, int* contents, int* count, void** table) const {
    const Array* array = shared_->tables.find(which);
    if (contents) *contents = array ? array->contents : KxASDPlain;
    if (count) *count = array ? array->count : 0;
    if (table) *table = array ? array->elements.get() : nullptr;
}

void kxASD::config() {
    shared_->box = {};
    for (const kxASDFace& face : faces()) {
        const auto corners = cornersOf(face);
        if (!corners) continue;
        for (const kxVec3& corner : *corners) shared_->box.extendBy(corner);
    }
    // The old Surface holds copies of the old corners, so it has to go before the queries are
    // answered. Its step count goes with it, and getNumQuerySteps starts again from 0.
    shared_->surface.reset();
    for (QueryArray& query : shared_->queries) query.answer(shared_->surfaceOf(*this));
}

std::optional<kxASD::Triangle> kxASD::cornersOf(const kxASDFace& face) const {
    const auto all = vertices();
    Triangle corners;
    for (int k = 0; k < 3; ++k) {
        // The two tables are set one after the other, so for a time the faces may point past the
        // end of the vertices. Such a face is skipped rather than read.
        if (face.vert[k] < 0 || face.vert[k] >= std::ssize(all)) return std::nullopt;
        corners[k] = all[face.vert[k]].position;
        if (!corners[k].isFinite()) return std::nullopt;
    }
    return corners;
}

void kxASD::setGStates(kxGeoState** states, int count) {
    for (auto& state : shared_->states) state.release();
    shared_->stateArray.replace(states, count);
    // The count comes from stateArray and not from the argument, because there it is already 0 for
    // a null array or a negative count.
    shared_->states.assign(states, states + shared_->stateArray.count);
}

std::span<kxGeoState* const> kxASD::getGStates() const {
    // The pointers come from the caller's array and the size from the references, which setGStates
    // made from the same count.
    return {static_cast<kxGeoState**>(shared_->stateArray.elements.get()), shared_->states.size()};
}

int kxASD::addQueryArray(kxVec3* points, kxVec3* directions, int count, kxFlux* results) {
    // The query is kept, so that config can answer it again, and is answered once right away. Its
    // index is its place in the vector.
    shared_->queries.push_back({points, directions, count, results});
    shared_->queries.back().answer(shared_->surfaceOf(*this));
    return getNumQueryArrays() - 1;
}

int kxASD::getNumQueryArrays() const {
    return static_cast<int>(shared_->queries.size());
}

kxFlux* kxASD::getQueryArrayFlux(int index) const {
    return shared_->queries.at(index).results.get();
}

kxBox kxASD::getQueryArrayPositionSpan(int index) const {
    return shared_->queries.at(index).span;
}

int kxASD::containsQueryArray(const kxVec3* points, const kxVec3* directions, int count) const {
    kx::Surface& surface = shared_->surfaceOf(*this);
    int met = 0;
    for (int i = 0; i < count; ++i) met += surface.project(points[i], directions[i]).has_value();
    // This comes first so that an empty query gives 0 and not KxASDContainsAll, as met == count
    // would hold for 0 == 0. With 2 of 3 lines met the result is KxASDContainsSome alone.
    if (met == 0) return 0;
    return met == count ? KxASDContainsSome | KxASDContainsAll : KxASDContainsSome;
}

std::uint64_t kxASD::getNumQuerySteps() const {
    return shared_->surface ? shared_->surface->steps() : 0;
}
