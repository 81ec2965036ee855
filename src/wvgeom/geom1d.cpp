/*
 * Works on closed ranges by plain minimum and maximum, and turns values and ranges into 32-bit
 * masks by way of a hasher set up from an extent. Ranges that overlap get masks with a common bit
 * under the same hasher, so masks with no common bit rule an overlap out, while a common bit
 * proves nothing.
 */
#include "wvgeom/geom1d.h"

#include <algorithm>
#include <cmath>

#include "base/saturate.h"
#include "wvessential/wvassert.h"

namespace {

constexpr int lastBucket = 31;
constexpr int allBuckets = -1;
// Just short of 32, so that the upper end of the extent falls in the last bucket.
constexpr double bucketsInExtent = 31.999;

// The width must not be 0, which both callers test first. A value far from the extent can give a
// quotient beyond int, where a plain cast would be undefined.
int bucketOf(const G1D_SpatialHasher* hasher, double value) {
    return saturate<int>((value - hasher->origin) / hasher->width);
}

}  // namespace

void G1D_InitRange(G1D_Range* range) {
    *range = {HUGE_VAL, -HUGE_VAL};
}

// A NaN changes nothing, since std::min and std::max give their first argument when the comparison
// fails.
void G1D_UnionRangeWithValue(G1D_Range* range, double value) {
    *range = {std::min(range->min, value), std::max(range->max, value)};
}

void G1D_UnionRangeWithValues(G1D_Range* range, const double* values, int count) {
    for (int i = 0; i < count; ++i) G1D_UnionRangeWithValue(range, values[i]);
}

void G1D_UnionRangeWithRange(G1D_Range* range, const G1D_Range* other) {
    G1D_UnionOfRanges(range, other, range);
}

void G1D_IntersectRangeWithRange(G1D_Range* range, const G1D_Range* other) {
    G1D_IntersectionOfRanges(range, other, range);
}

// Both bounds are computed before the result is written, so it may be one of the inputs, as the
// in-place forms above need.
void G1D_UnionOfRanges(G1D_Range* result, const G1D_Range* a, const G1D_Range* b) {
    *result = {std::min(b->min, a->min), std::max(b->max, a->max)};
}

// Ranges that do not meet give a nil one: [0, 1] and [3, 4] give min 3 and max 1.
void G1D_IntersectionOfRanges(G1D_Range* result, const G1D_Range* a, const G1D_Range* b) {
    WV_ASSERT(a);
    WV_ASSERT(b);
    WV_ASSERT(result);
    *result = {std::max(b->min, a->min), std::min(b->max, a->max)};
}

// A range of a single value, with min equal to max, is not nil.
int G1D_RangeIsNil(const G1D_Range* range) {
    WV_ASSERT(range);
    return range->max < range->min;
}

int G1D_RangeContains(const G1D_Range* range, double value) {
    WV_ASSERT(range);
    return range->min <= value && value <= range->max;
}

// A range fresh from G1D_InitRange lies in every range, but one that became nil by intersection is
// judged by its bounds.
int G1D_RangeContainsRange(const G1D_Range* container, const G1D_Range* test) {
    WV_ASSERT(container);
    WV_ASSERT(test);
    return container->min <= test->min && test->max <= container->max;
}

int G1D_EqualRanges(const G1D_Range* p, const G1D_Range* q) {
    WV_ASSERT(p);
    WV_ASSERT(q);
    return p->min == q->min && p->max == q->max;
}

double G1D_RangeLength(const G1D_Range* range) {
    WV_ASSERT(range);
    return std::max(range->max - range->min, 0.0);
}

// An extent that is nil or a single value gives width 0, which the hash functions must catch
// before they divide.
void G1D_InitSpatialHasher(G1D_SpatialHasher* hasher, const G1D_Range* range) {
    WV_ASSERT(hasher);
    WV_ASSERT(range);
    *hasher = {range->min, G1D_RangeLength(range) / bucketsInExtent};
}

int G1D_Hash(const G1D_SpatialHasher* hasher, double value) {
    WV_ASSERT(hasher);
    if (hasher->width == 0.0) return allBuckets;
    const int bucket = bucketOf(hasher, value);
    // Bucket 31 sets the sign bit, so a mask should be compared with 0 and not tested for being
    // positive.
    return 0 <= bucket && bucket <= lastBucket ? static_cast<int>(1U << bucket) : 0;
}

int G1D_HashRange(const G1D_SpatialHasher* hasher, const G1D_Range* range) {
    WV_ASSERT(hasher);
    WV_ASSERT(range);
    if (hasher->width == 0.0) return allBuckets;
    if (G1D_RangeIsNil(range)) return 0;
    const int low = std::clamp(bucketOf(hasher, range->min), 0, lastBucket);
    const int high = std::clamp(bucketOf(hasher, range->max), 0, lastBucket);
    // The first mask has the bits from low up, the second those up to high. Buckets 2 to 4 give
    // 0x1C. The clamps above keep both shifts within 0 to 31.
    return static_cast<int>((~0U << low) & (~0U >> (lastBucket - high)));
}
