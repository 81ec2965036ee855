// A patch: a rectangle of longitudes and latitudes, and the texture that covers it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "libkxspherepatch3/angles.h"

namespace spherepatch {

/// The rectangle in degrees, with the texture coordinates at its edges and linear in between.
struct PatchArea {
    double lon0, lat0, s0, t0;  ///< the south-western corner
    double lon1, lat1, s1, t1;  ///< the north-eastern corner

    Arc lons() const { return {lon0, lon1}; }
    double sAt(double lon) const { return interpolate(lon, lon0, lon1, s0, s1); }
    double tAt(double lat) const { return interpolate(lat, lat0, lat1, t0, t1); }

    /// The same texture mapping over other longitudes and latitudes.
    PatchArea over(double west, double east, double south, double north) const {
        return {west, south, sAt(west), tAt(south), east, north, sAt(east), tAt(north)};
    }
};

/// One patch of a file, or a piece of one.
struct InputPatchParams : PatchArea {
    static constexpr std::size_t texNameSize = 1024;

    std::int32_t origIndex;  ///< the place in the file, from 0
    char texName[texNameSize];

    /// Orders two records by `texName`, in the manner of `qsort`.
    static int strcmpTexName(const void* a, const void* b) {
        return std::strcmp(static_cast<const InputPatchParams*>(a)->texName,
                           static_cast<const InputPatchParams*>(b)->texName);
    }
};

}  // namespace spherepatch
