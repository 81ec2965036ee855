/*
 * Turns a face's feature ID and surface material code into an index in the current palette's
 * feature list. A feature is added only when the settings sort that sort of face.
 */
#include "libkxflt/geom/sharedFeatures.h"

#include "libkxflt/common/settings.h"
#include "libkxflt/geom/currentPalette.h"
#include "libkxflt/geom/feature.h"

namespace flt {
namespace {

constexpr int sortFaces = 1;
constexpr int sortLightPoints = 2;

// Packs both numbers into one key, so two features match only if both agree.
std::uint64_t identity(int fid, int smc) {
    return std::bit_cast<std::uint64_t>(std::array{fid, smc});
}

/// The index of the face's feature, or -1 if there is none and none is wanted.
int GetFeature(kxList* features, const PolyState& poly) {
    const int count = kxGetNum(features);
    const int found = current.featurePositions.findKey(
        identity(poly.featureId, poly.surfaceMaterialCode), count, [](int index) {
            return identity(fltGetFtrFID(featureAt(index)), fltGetFtrSMC(featureAt(index)));
        });
    // A feature that is already there is used even when sorting is off; only the making of one
    // depends on the settings.
    if (found != noFit || !sortsByFeature(poly.has(polyFlag::lightPoint))) return found;

    fltFeature* feature = fltNewFeature(poly.featureId, poly.surfaceMaterialCode);
    // This is the list's own reference, given up when the palette is freed.
    kxRef(feature);
    kxAdd(features, feature);
    // The count from before the addition is the index of the new last element.
    return count;
}

}  // namespace

bool sortsByFeature(bool lightPoints) {
    return (settings.doSortFeature & (lightPoints ? sortLightPoints : sortFaces)) != 0;
}

fltFeature* featureAt(int index) {
    if (!current.FeatureList) return nullptr;
    return static_cast<fltFeature*>(kxGet(current.FeatureList, index));
}

void BindPolyFeature(PolyState& poly) {
    poly.shared.feature = GetFeature(current.FeatureList, poly);
}

}  // namespace flt
