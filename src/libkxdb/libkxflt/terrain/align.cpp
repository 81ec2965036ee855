#include "libkxflt/terrain/align.h"

#include "kx/engine.h"
#include "kx/geode.h"
#include "kx/notify.h"
#include "kx/terrain.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/scan.h"
#include "libkxflt/common/userData.h"
#include "libkxflt/geom/adapters.h"
#include "libkxflt/terrain/arrays.h"
#include "libkxflt/terrain/kxdTerrain.h"

namespace flt {
namespace {

/// The header's projection in which down is towards the origin.
constexpr int roundEarth = 2;

constexpr int verticesPerPiece = 256;

using Points = kx::Owned<kxVec3[]>;

/// A geode on its way onto a terrain. The arrays go with it, unless a terrain has taken them.
struct Drape {
    kxGeode* geode;
    int count = 0;  ///< of the vertices of the first geoset
    float offset = 0;
    bool isFlat = true;
    Points vertices{};
    Points down{};

    kxGeoSet* geoSet() const { return kxGetGSet(geode, 0); }
};

/// For "%p".
const void* address(const kxNode* node) {
    return node;
}

int CountGeodeVerts(const kxGeode* geode) {
    const int geoSets = kxGetNumGSets(geode);
    if (geoSets < 1) return 0;
    if (geoSets > 1) {
        kxNotify(KxNotifyNotice, KxNotifyCheck, "  CountGeodeVerts(%s:%p), %d geoset(s) ignored",
                 kxGetNodeName(geode), address(geode), geoSets - 1);
    }
    int count;
    kxQueryGSet(kxGetGSet(geode, 0), KxQueryVertices, &count);
    return count;
}

/// In the order in which the primitives use them; null if the geoset has no coordinates.
Points MakeVertexArray(const kxGeoSet* geoSet, int count) {
    const auto coords = geoSet->coords();
    if (!coords) return nullptr;
    Points vertices = newSharedArray<kxVec3>(count);
    for (int i = 0; i < count; ++i) vertices[i] = coords[i];
    return vertices;
}

/// Leaves `vertices` null for a geode that has nothing to drape.
void MakeQueryVertArray(Drape& drape) {
    const auto* adapters =
        static_cast<fltAdapters*>(fltGetNodeUserData(drape.geode, fltGetAdaptersClassType()));
    if (!adapters) return;
    if (const wvAdapter* inherited = fltGetAdaptInherited(adapters)) {
        drape.offset = Record(inherited).get(adapter::zOffset);
        drape.count = CountGeodeVerts(drape.geode);
    }
    if (drape.count > 0) drape.vertices = MakeVertexArray(drape.geoSet(), drape.count);
    if (kxGetNum(fltGetAdaptVertices(adapters)) > 0) {
        kxNotify(KxNotifyNotice, KxNotifyPrint,
                 "  MakeQueryVertArray(%s:%p) adaptive attributes on vertices ignored",
                 kxGetNodeName(drape.geode), address(drape.geode));
    }
}

Points MakeQueryDownArray(const Drape& drape) {
    Points down = newSharedArray<kxVec3>(drape.count);
    for (int i = 0; i < drape.count; ++i) {
        down[i] = drape.isFlat ? kxVec3{0, 0, -1} : -drape.vertices[i].normalized();
    }
    return down;
}

Points MakeVertAddSrcArray(const Drape& drape) {
    Points offsets = newSharedArray<kxVec3>(drape.count);
    for (int i = 0; i < drape.count; ++i) kxScaleVec3(offsets[i], -drape.offset, drape.down[i]);
    return offsets;
}

bool isBeyondTheCenter(const kxASD* asd, const Drape& drape) {
    const kxBox box = kxGetASDBBox(asd);
    const kxVec3& down = drape.down[0];
    kxVec3 nearestCorner;
    for (int k = 0; k < 3; ++k) nearestCorner[k] = down[k] > 0 ? box.min[k] : box.max[k];
    return nearestCorner.dot(down) > 0;
}

/// A file can put any number of faces, or of terrains, in the way of every vertex. So the question
/// is asked a few vertices at a time, and each answer is paid for. 0 when the budget is spent.
int containmentOfPiece(const kxASD* asd, const Drape& drape, int first) {
    constexpr std::uint64_t stepsPerCost = 32;

    const std::uint64_t before = asd->getNumQuerySteps() / stepsPerCost;
    const int answer = kxASDContainsQueryArray(asd, &drape.vertices[first], &drape.down[first],
                                               std::min(drape.count - first, verticesPerPiece));
    return expansion.charge(asd->getNumQuerySteps() / stepsPerCost - before) ? answer : 0;
}

int containment(const kxASD* asd, const Drape& drape) {
    // On round earth the line through a vertex goes on to meet the tiles at its antipode.
    if (!drape.isFlat && isBeyondTheCenter(asd, drape)) return 0;

    const int answer = containmentOfPiece(asd, drape, 0);
    for (int first = verticesPerPiece; first < drape.count; first += verticesPerPiece) {
        if (expansion.exceeded()) return 0;
        if (containmentOfPiece(asd, drape, first) != answer) return KxASDContainsSome;
    }
    return answer;
}

bool ASDContainsGeode(const kxASD* asd, const Drape& drape) {
    const auto report = [&](int level, int notifyClass, const char* format) {
        kxNotify(level, notifyClass, format, kxGetNodeName(asd), address(asd),
                 kxGetNodeName(drape.geode), address(drape.geode));
    };
    const int contained = containment(asd, drape);
    if (!(contained & KxASDContainsSome)) {
        report(KxNotifyDebug, KxNotifyPrint,
               "  ASDContainsGeode(%s:%p) doesn't align geode(%s:%p)");
        return false;
    }
    if (contained & KxASDContainsAll) {
        report(KxNotifyInfo, KxNotifyPrint, "  ASDContainsGeode(%s:%p) aligns geode(%s:%p)");
        return true;
    }
    report(KxNotifyInfo, KxNotifyPrint, "  ASDContainsGeode(%s:%p) maybe aligns geode(%s:%p)");
    report(KxNotifyInfo, KxNotifyMore, "    so ASD(%s:%p) won't align geode(%s:%p)");
    return false;
}

/// The engine belongs to `surface`. On flat earth only the heights move.
kxEngine* newSum(const Drape& drape, kxVec3* offsets, kxFlux* surface, kxFlux* draped) {
    constexpr int stride = 3;
    constexpr int z = 2;
    const int first = drape.isFlat ? z : 0;
    kxEngine* engine = kxNewEngine(KxEngineSum, kxGetSharedArena());
    kxEngineIterations(engine, drape.count, stride - first);
    kxEngineSrc(engine, 0, offsets, first, stride);
    kxEngineSrc(engine, 1, surface, first, stride);
    kxEngineDst(engine, draped, first, stride);
    return engine;
}

/// The flux is in the order of the primitives, so an index list has no more use.
void replaceCoordinates(const Drape& drape, kxFlux* draped) {
    void* coords;
    std::uint16_t* indices;
    kxGetGSetAttrLists(drape.geoSet(), KxAttrCoords, &coords, &indices);
    kxGSetAttr(drape.geoSet(), KxAttrCoords, KxBindPerVertex, draped, nullptr);
    kxDelete(indices);
    if (kxDelete(coords) > 0) return;
    kxNotify(KxNotifyWarning, KxNotifyCheck, "  AlignGeode(%s) failed to delete geoset(%d) coords",
             kxGetNodeName(drape.geode), 0);
}

/// `span` holds only the surface, and the geometry must not be culled while it is in view above it.
kxBox withOffsets(const kxBox& span, std::span<const kxVec3> offsets) {
    kxBox box = span;
    for (const kxVec3& offset : offsets) box.extendBy(kxBox{span.min + offset, span.max + offset});
    return box;
}

void MakeBoundsStatic(const kxBox& box, const Drape& drape) {
    kxGSetBBox(drape.geoSet(), &box, KxBoundStatic);
    kxSphere sphere;
    kxSphereAroundBoxes(&sphere, &box, 1);
    kxNodeBSphere(drape.geode, &sphere, KxBoundStatic);
}

/// The distance beyond which the terrain shows its base faces alone, and so stands still.
std::optional<float> AlignUpdateRange(const kxASD* asd) {
    if (kxdGetNumTerrainLOD(asd) < 2) return std::nullopt;
    return asd->ranges()[1].switchIn;
}

void AlignGeode(kxASD* asd, const Drape& drape) {
    const auto count = static_cast<std::size_t>(drape.count);
    kxFlux* surface = kxNewFlux(count * sizeof(kxVec3), KxFluxDefaultBuffers, kxGetSharedArena());
    kxFlux* draped = kxNewFlux(count * sizeof(kxVec3), KxFluxDefaultBuffers, kxGetSharedArena());
    const int query = kxASDAddQueryArray(asd, drape.vertices.get(), drape.down.get(), drape.count,
                                         KxASDQueryPosition, surface);
    kxFluxInitData(draped, drape.vertices.get());
    kxFluxMode(surface, KxFluxNotifyReaders, 1);

    const Points offsets = MakeVertAddSrcArray(drape);
    kxEngine* engine = newSum(drape, offsets.get(), surface, draped);
    replaceCoordinates(drape, draped);

    const kxBox span = kxASDGetQueryArrayPositionSpan(asd, query);
    MakeBoundsStatic(withOffsets(span, {offsets.get(), count}), drape);
    if (const auto range = AlignUpdateRange(asd)) {
        kxEngineEvaluationRange(engine, (span.min + span.max) / 2, 0, *range);
        kxEngineMode(engine, KxEngineRangeCheck, 1);
    }
}

bool ResolveAlignment(const kxList* asds, const Drape& drape) {
    for (void* entry : *asds) {
        if (expansion.exceeded()) return false;
        auto* asd = static_cast<kxASD*>(entry);
        if (!ASDContainsGeode(asd, drape)) continue;
        AlignGeode(asd, drape);
        return true;
    }
    return false;
}

void ResolveGeodeAlignment(const WvFile* file, Drape& drape) {
    for (; file; file = file->parent) {
        if (kxGetNum(file->asds) == 0) continue;
        drape.isFlat = file->projection != roundEarth;
        drape.down = MakeQueryDownArray(drape);
        if (ResolveAlignment(file->asds, drape)) return;
    }
}

}  // namespace
}  // namespace flt

void fltResolveAlignedGeodes(WvFile* file) {
    for (void* geode : *file->alignedGeodes) {
        if (flt::expansion.exceeded()) return;
        flt::Drape drape{static_cast<kxGeode*>(geode)};
        flt::MakeQueryVertArray(drape);
        if (drape.vertices) flt::ResolveGeodeAlignment(file, drape);
    }
}
