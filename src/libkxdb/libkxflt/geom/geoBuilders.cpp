#include "libkxflt/geom/geoBuilders.h"

#include <bit>
#include <memory>
#include <vector>

#include "kx/geode.h"
#include "kx/matrix.h"
#include "libkxflt/common/budget.h"
#include "libkxflt/common/settings.h"
#include "libkxflt/common/userData.h"
#include "libkxflt/common/wvFile.h"
#include "libkxflt/geom/adapters.h"
#include "libkxflt/geom/drapedAdapters.h"
#include "libkxflt/geom/sharedPalette.h"
#include "libkxflt/geom/statistics.h"

namespace flt {
namespace {

/// The nodes that one run of faces can become, in the order in which they are grouped.
enum Slot { draped, plain, pointBillboard, axialBillboard, slotCount };

constexpr int axialTemplate = 2;
constexpr int pointTemplate = 4;

struct BuilderDeleter {
    void operator()(kxdGeoBuilder* builder) const { kxdDelGeoBldr(builder); }
};

/// The builders of one graphics state, each made when it is first needed.
struct GeoBldr {
    std::array<std::unique_ptr<kxdGeoBuilder, BuilderDeleter>, slotCount> slots;
    bool holdsFaces = false;
};

/// By graphics state index. Null where no face has had that state.
using GeoBldrs = std::vector<std::unique_ptr<GeoBldr>>;

struct Builders {
    GeoBldrs GeoBldrList;           ///< lives for the process; the builders in it, for one load
    std::vector<int> holdingFaces;  ///< so that making a geode need not visit them all
} builders;

Slot slotOf(const PolyState& poly) {
    if (poly.has(polyFlag::aligned)) return draped;
    if (poly.billboardTemplate == pointTemplate) return pointBillboard;
    return poly.billboardTemplate == axialTemplate ? axialBillboard : plain;
}

void SetBuilderModes(kxdGeoBuilder* builder) {
    kxdGeoBldrMode(builder, KxBldrComputeNormals, settings.doComputeNormals);
    kxdGeoBldrMode(builder, KxBldrOrient, settings.doAutoOrient);
    kxdGeoBldrMode(builder, KxBldrCollapse, settings.doCollapseGeom);
}

std::unique_ptr<GeoBldr> NewGeoBldr() {
    return std::make_unique<GeoBldr>();
}

GeoBldrs NewGeoBldrList(int room) {
    GeoBldrs list;
    list.reserve(room);
    return list;
}

GeoBldr& GetGeoBldr(GeoBldrs& list, int index) {
    if (index >= std::ssize(list)) list.resize(index + 1);
    if (!list[index]) list[index] = NewGeoBldr();
    return *list[index];
}

void DeleteGeoBldrs(GeoBldr& record) {
    record = {};
}

void DeleteGeoBldrsFromList(GeoBldrs& list) {
    for (const auto& record : list) {
        if (record) DeleteGeoBldrs(*record);
    }
}

/// The builder that is about to get a face.
kxdGeoBuilder* builderFor(int gstateIndex, Slot slot) {
    GeoBldr& record = GetGeoBldr(builders.GeoBldrList, gstateIndex);
    if (!std::exchange(record.holdsFaces, true)) builders.holdingFaces.push_back(gstateIndex);
    if (!record.slots[slot]) {
        record.slots[slot].reset(kxdNewGeoBldr());
        SetBuilderModes(record.slots[slot].get());
    }
    return record.slots[slot].get();
}

/// Each copy of a concave face is cut into triangles anew, with a search at every corner.
std::uint64_t costOfCopy(const kxdBldrGeom& geom) {
    const unsigned vertices = std::max(geom.numVerts, 1);
    return Budget::perVertex * vertices *
           (geom.flags & KxGeomConcave ? std::bit_width(vertices) : 1);
}

/// Copy k is the face transformed k times. Returns how many were added.
int addCopies(kxdGeoBuilder* builder, kxdBldrGeom& geom, const LookAheadInfo& info) {
    if (!info.matrix || !info.replicate) return 0;
    const int count = Record(info.replicate).get(replicate::count);
    if (count <= 0) return 0;
    if (!expansion.charge(count, costOfCopy(geom))) return 0;

    const kxMatrix step = scaledMatrix(info.matrix, CurWvFile->unitMultiplier);
    for (int copy = 0; copy < count; ++copy) {
        for (int i = 0; i < geom.numVerts; ++i) {
            kxXformPt3(geom.coords[i], geom.coords[i], step);
            if (geom.normalBinding == KxBindPerVertex) {
                kxXformVec3(geom.normals[i], geom.normals[i], step);
            }
        }
        kxdAddGeom(builder, &geom, 1);
    }
    return count;
}

kxGeode* newNodeFor(int slot) {
    if (slot == draped || slot == plain) return kxNewGeode();
    kxBillboard* billboard = kxNewBboard();
    if (slot == pointBillboard) kxBboardMode(billboard, KxBboardRotation, KxBboardAboutPoint);
    return billboard;
}

void PackageGSets(kxGeode* node, const kxList* gsets, const kxList* gstates, int gstateIndex) {
    for (void* element : *gsets) {
        auto* gset = static_cast<kxGeoSet*>(element);
        if (settings.doGStateTables) {
            kxGSetGStateIndex(gset, gstateIndex);
        } else {
            kxGSetGState(gset, static_cast<kxGeoState*>(kxGet(gstates, gstateIndex)));
        }
        kxAddGSet(node, gset);
    }
}

using SlotNodes = std::array<kxGeode*, slotCount>;

SlotNodes buildNodes(const kxList* gstates) {
    SlotNodes nodes{};
    std::ranges::sort(builders.holdingFaces);
    for (const int index : builders.holdingFaces) {
        GeoBldr& record = *builders.GeoBldrList[index];
        record.holdsFaces = false;
        for (int slot = 0; slot < slotCount; ++slot) {
            if (!record.slots[slot]) continue;
            const kxList* gsets = kxdBuildGSets(record.slots[slot].get());
            if (kxGetNum(gsets) == 0) continue;
            if (!nodes[slot]) nodes[slot] = newNodeFor(slot);
            PackageGSets(nodes[slot], gsets, gstates, index);
        }
    }
    builders.holdingFaces.clear();
    return nodes;
}

kxNode* asOneNode(SlotNodes nodes) {
    const std::span made(nodes.begin(), std::remove(nodes.begin(), nodes.end(), nullptr));
    if (made.size() < 2) return made.empty() ? nullptr : made.front();
    kxGroup* group = kxNewGroup();
    for (kxGeode* node : made) kxAddChild(group, node);
    return group;
}

}  // namespace

void PackageGeometryForLater(const PolyState& poly, kxdBldrGeom& geom, const LookAheadInfo& info) {
    kxdGeoBuilder* builder =
        builderFor(fltGetPaletteGStateIndex(fltGetCurSharedPalette(), &poly), slotOf(poly));
    kxdAddGeom(builder, &geom, 1);
    if (geom.flags & KxGeomConcave) countConcaveFace();
    countFaces(poly.drawType, geom.numVerts, 1 + addCopies(builder, geom, info));
}

kxNode* MakeGeode(WvFile& file, const kxList* gstates) {
    const SlotNodes nodes = buildNodes(gstates);
    // Adapters that led to no draped geode must not be taken for those of a later one.
    const kx::Owned<fltAdapters> adapters(takeAdapters());
    if (nodes[draped]) {
        kxAdd(file.alignedGeodes, nodes[draped]);
        fltNodeUserData(nodes[draped], adapters.get());
    }
    return asOneNode(nodes);
}

void prepareBuilders() {
    if (builders.GeoBldrList.empty()) builders.GeoBldrList = NewGeoBldrList(1);
}

void dropBuilders() {
    DeleteGeoBldrsFromList(builders.GeoBldrList);
    builders.holdingFaces.clear();
}

}  // namespace flt
