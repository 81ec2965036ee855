// Closed intervals, and masks that say which of 32 equal buckets of an extent an interval touches.
#pragma once

#include "base/export.h"

/// Nil, that is empty, when max < min.
struct G1D_Range {
    double min;
    double max;
};

struct G1D_SpatialHasher {
    double origin;
    double width;  ///< of a bucket; with 0, everything is in all buckets
};

/// Makes the range nil, such that the first thing united with it gives it its bounds.
KX_API void G1D_InitRange(G1D_Range* range);

KX_API void G1D_UnionRangeWithValue(G1D_Range* range, double value);
KX_API void G1D_UnionRangeWithValues(G1D_Range* range, const double* values, int count);
KX_API void G1D_UnionRangeWithRange(G1D_Range* range, const G1D_Range* other);
KX_API void G1D_IntersectRangeWithRange(G1D_Range* range, const G1D_Range* other);
KX_API void G1D_UnionOfRanges(G1D_Range* result, const G1D_Range* a, const G1D_Range* b);
KX_API void G1D_IntersectionOfRanges(G1D_Range* result, const G1D_Range* a, const G1D_Range* b);

KX_API int G1D_RangeIsNil(const G1D_Range* range);
KX_API int G1D_RangeContains(const G1D_Range* range, double value);
KX_API int G1D_RangeContainsRange(const G1D_Range* container, const G1D_Range* test);
KX_API int G1D_EqualRanges(const G1D_Range* p, const G1D_Range* q);
/// 0 for a nil range.
KX_API double G1D_RangeLength(const G1D_Range* range);

KX_API void G1D_InitSpatialHasher(G1D_SpatialHasher* hasher, const G1D_Range* range);
/// The bit of the value's bucket, or 0 for a value that is in none.
KX_API int G1D_Hash(const G1D_SpatialHasher* hasher, double value);
/// The bits of the range's buckets. What lies beyond the extent counts for the bucket at that end.
KX_API int G1D_HashRange(const G1D_SpatialHasher* hasher, const G1D_Range* range);
