// Binary search over anything that is indexed, and the three-way comparisons that it works with.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/export.h"

/// Negative, 0 or positive as the element at `pos` sorts before, with or after the key.
using WVSRCH_CompareFunc = int (*)(const void* table, int pos, const void* key);

/// Gives 1 and the position of a match, or 0 and the position at which the key would be inserted.
KX_API int WVSRCH_BSearch(const void* table, int count, const void* key, WVSRCH_CompareFunc compare,
                          int* pos);

namespace wv {

/// -1, 0 or 1. Nothing is subtracted, so nothing overflows.
template <class T>
int compare(const T& a, const T& b) {
    return (b < a) - (a < b);
}

/// Like compare, but consistent whatever the values: NaN equals NaN, and sorts after every number.
inline int compareCoordinates(double a, double b) {
    if (a < b) return -1;
    if (b < a) return 1;
    return compare(std::isnan(a), std::isnan(b));
}

/// Where a key is, or would be inserted.
struct Place {
    bool found;
    std::uint32_t position;

    /// For the C functions, which give the flag and store the position.
    int report(int* pos) const {
        *pos = static_cast<int>(position);
        return found;
    }
};

/// WVSRCH_BSearch for a callable: `compareAt(position)` compares that element with the key. The
/// last element is probed first, so keys that arrive in order cost one comparison each.
template <class CompareAt>
Place search(std::uint32_t count, CompareAt compareAt) {
    if (count == 0) return {false, 0};
    const int last = compareAt(count - 1);
    if (last < 0) return {false, count};
    if (last == 0) return {true, count - 1};
    const int first = compareAt(0U);
    if (first >= 0) return {first == 0, 0};

    std::uint32_t low = 0;
    std::uint32_t high = count;
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        const int order = compareAt(middle);
        if (order == 0) return {true, middle};
        (order < 0 ? low : high) = middle;
    }
    return {false, high};
}

}  // namespace wv
