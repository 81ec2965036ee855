/*
 * Gives terrain nodes their level-of-detail ranges and, on request, clip rings. `kxdConfigASDs`
 * configures each node, reads its bounding box, and sets ranges and then rings from there. The
 * base of the ranges is `minimumRange`, which all calls share and which only grows. Nodes set up
 * before a larger box arrives are not revisited and keep their smaller ranges.
 */
#include "libkxflt/terrain/kxdTerrain.h"

#include <cstdlib>

#include "base/saturate.h"
#include "kx/notify.h"

namespace {

/// The largest dimension of any terrain so far. It lasts for the process.
double minimumRange = -1;

void SetTerrainLODs(kxASD* asd, double range) {
    constexpr double switchOutShare = 0.6;
    const auto ranges = asd->ranges();
    if (ranges.empty()) return;
    // The first two levels start from the same range, and halving begins with the third: 1000 over
    // three levels gives {1000, 0}, {1000, 600} and {500, 300}.
    ranges[0] = {static_cast<float>(range), 0};
    for (kxASDLODRange& level : ranges.subspan(1)) {
        level = {static_cast<float>(range), static_cast<float>(range * switchOutShare)};
        range /= 2;
    }
    kxASDAttr(asd, KxASDLODRanges, KxASDPlain, static_cast<int>(ranges.size()), ranges.data());
}

/// 0 for none, and -1 to leave their number to the toolkit.
int requestedClipRings() {
    const char* value = std::getenv("_KXASD_CLIPRINGS");
    if (!value) return 0;
    // A variable that is set but empty gives -1. Text that does not begin with a number reads as
    // 0, the same as no variable.
    return *value ? saturate(static_cast<double>(std::strtol(value, nullptr, 10))) : -1;
}

}  // namespace

kxASD* kxdTerrainNode(kxdTerrainScaleFunc) {
    return kxNewASD();
}

double kxdMaxDimensionOfBox(const kxBox* box) {
    const kxVec3 size = box->max - box->min;
    return std::max({size.x, size.y, size.z});
}

int kxdGetNumTerrainLOD(const kxASD* asd) {
    int count = 0;
    if (asd) kxGetASDAttr(asd, KxASDLODRanges, nullptr, &count, nullptr);
    return count;
}

void kxdSetTerrainLOD(kxASD* asd, const kxBox* box, double factor) {
    const double dimension = kxdMaxDimensionOfBox(box);
    if (minimumRange < dimension) {
        kxNotify(KxNotifyDebug, KxNotifyPrint, "  Increasing ASD minimum LOD range from %f to %f",
                 minimumRange, dimension);
        minimumRange = dimension;
    }
    SetTerrainLODs(asd, factor * minimumRange);
}

void kxdConfigASDs(const kxList* asds) {
    constexpr double rangeFactor = 2;
    for (void* entry : *asds) {
        auto* asd = static_cast<kxASD*>(entry);
        kxASDConfig(asd);
        const kxBox box = kxGetASDBBox(asd);
        kxdSetTerrainLOD(asd, &box, rangeFactor);
        if (const int rings = requestedClipRings()) kxdASDClipring(asd, rings);
    }
}
