// What an eye sees of the unit sphere, and the grid of longitudes and latitudes laid over that.
//
// Longitude 0 lies toward -y, longitude 90 toward +x and latitude 90 toward +z.
#pragma once

#include <memory_resource>
#include <vector>

#include "kx/vector.h"

namespace spherepatch {

/// The point of the unit sphere at a longitude and a latitude in degrees.
kxVec3d pointOnSphere(double lon, double lat);

/// The longitudes or the latitudes within sight, in degrees.
struct Sight {
    double eye;
    double radius;

    double lo() const { return eye - radius; }
    double hi() const { return eye + radius; }
};

/// The disk within the horizon. An eye on or in the sphere counts as being just above it.
struct VisibleDisk {
    /// An eye that is not finite is a fatal error.
    explicit VisibleDisk(const kxVec3d& eye);

    double HAT;  ///< the height of the eye, in radii
    Sight lon;   ///< a whole turn when the disk holds a pole
    Sight lat;   ///< may reach beyond a pole
};

/// The lines of one direction: increasing, from one side of the disk to the other.
struct GridLines {
    std::pmr::vector<double> degrees;
    double finestSpacing;
};

/// One frame's grid, as dense as the settings ask. Seen from afar its lines stand still on the
/// sphere; as the eye comes down they crowd toward it.
struct GlobalGrid {
    GlobalGrid(const VisibleDisk& disk, std::pmr::memory_resource& memory);

    GridLines globalLons;
    GridLines globalLats;
};

}  // namespace spherepatch
