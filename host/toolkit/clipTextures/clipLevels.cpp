/*
 * Works out which levels of a clip texture a view can use. The first function estimates the finest
 * useful texture size from the size of a pixel on the ground. The second chooses a window of
 * levels that reaches the geometry, shrinks it to the limits and derives the LOD range from what
 * remains.
 */
#include "kx/clipLevels.h"

#include <cmath>

#include "base/saturate.h"

namespace {

/// Takes a value that is not a number as `lo`.
double within(double value, double lo, double hi) {
    return std::fmin(std::fmax(value, lo), hi);
}

}  // namespace

float kxuCalcSizeFinestMipLOD(const kxFrustum* frustum, int width, int height, float distance,
                              float texelSlope, int virtualSize) {
    const kx::FrustumSettings& view = frustum->settings;
    const double pixelAtNearPlane =
        std::fmin(double{view.right - view.left} / width, double{view.top - view.bottom} / height);
    // Similar triangles: a pixel 0.002 wide at near distance 1 covers 0.02 at distance 10. With a
    // slope of 0.01 the result is 1 / 0.0002 = 5000 texels, if virtualSize allows it. A distance
    // of 0 gives infinity, and so virtualSize.
    const double pixelOnGround = pixelAtNearPlane * distance / view.nearDistance;
    return static_cast<float>(within(1 / std::abs(pixelOnGround * texelSlope), 1, virtualSize));
}

void kxuCalcVirtualClipTexParams(int nLevels, int clipSize, int invalidBorder, float minLODTexPix,
                                 float minLODLoaded, float maxLODLoaded, float bboxMinDist,
                                 float bboxMaxDist, float tradeoff,
                                 const kxVirtualClipTexLimits* limits, int* LODOffset,
                                 int* numEffectiveLevels, float* minLOD, float* maxLOD) {
    const int lastLevel = nLevels - 1;
    const double virtualSize = std::ldexp(1.0, lastLevel);

    // Each level keeps the same number of texels, and so reaches twice as far as the one before.
    const double reach = std::fmax(clipSize / 2.0 - invalidBorder, 1);
    // With 4096 texels, a reach of 250 and a distance of 0.25, 1024 texels must be reached: level
    // 2 manages 1000 and level 3 manages 2000, so the result is 3. A distance of 0 gives minus
    // infinity, which becomes level 0.
    const double firstToReach = std::ceil(std::log2(bboxMinDist * virtualSize / reach));
    const double finest =
        within(std::fmax(std::fmax(minLODTexPix, minLODLoaded), firstToReach), 0, lastLevel);
    const int first = saturate(finest);

    // The square that can be addressed must hold the geometry, and all that the first level keeps.
    const double side = std::fmax(2 * bboxMaxDist * virtualSize, std::ldexp(clipSize, first));
    const int last = saturate(within(std::ceil(std::log2(side)), first, lastLevel));

    // Levels 3 to 12 are ten; with a limit of 8 the excess is 2. A tradeoff of 0 gives up coarse
    // levels and with them extent, 1 gives up the finest, and 0.5 drops one at either end, leaving
    // 4 to 11.
    const int excess = std::max(last - first + 1 - limits->numEffectiveLevels.hi, 0);
    const int givenUp = saturate(std::round(within(tradeoff, 0, 1) * excess));
    *LODOffset = limits->LODOffset.clamp(first + givenUp);
    *numEffectiveLevels = limits->numEffectiveLevels.clamp(last - *LODOffset + 1);

    // `finest` may have a fraction, which is kept unless the offset has moved past it. The smaller
    // of the two bounds becomes minLOD, so it does not exceed maxLOD before the limits apply.
    const double sharpest = std::fmax(finest, *LODOffset);
    const double coarsest = std::fmin(maxLODLoaded, *LODOffset + *numEffectiveLevels - 1.0);
    *minLOD = limits->minLOD.clamp(static_cast<float>(std::fmin(sharpest, coarsest)));
    *maxLOD = limits->maxLOD.clamp(static_cast<float>(coarsest));
}
