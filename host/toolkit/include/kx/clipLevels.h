// Which levels of a clip texture a view needs.
#pragma once

#include "kx/clipTexture.h"

/// The size in texels of the level that has one texel to a pixel, for a viewport that looks
/// straight down on ground `distance` away. `texelSlope` is the ground's texture coordinates for
/// each unit of length. The result lies between 1 and `virtualSize`.
KX_API float kxuCalcSizeFinestMipLOD(const kxFrustum* frustum, int width, int height,
                                     float distance, float texelSlope, int virtualSize);

/// Chooses the levels for geometry that lies between `bboxMinDist` and `bboxMaxDist` from the
/// centre, in texture coordinates along the farther axis.
///
/// The levels in effect are the `numEffectiveLevels` from `LODOffset` on, and they can address a
/// square as large as one texel of the coarsest. They start at the finest level that is wanted
/// (`minLODTexPix`), loaded and wide enough to reach the geometry, and go on until that square
/// holds all of it. Where the limits allow too few for both, a `tradeoff` of 0 keeps the finest
/// levels and one of 1 keeps the square. `minLOD` and `maxLOD` count from level 0 of the whole
/// texture. All four results lie within `limits`.
KX_API void kxuCalcVirtualClipTexParams(int nLevels, int clipSize, int invalidBorder,
                                        float minLODTexPix, float minLODLoaded, float maxLODLoaded,
                                        float bboxMinDist, float bboxMaxDist, float tradeoff,
                                        const kxVirtualClipTexLimits* limits, int* LODOffset,
                                        int* numEffectiveLevels, float* minLOD, float* maxLOD);
