// Cuts polygons into triangles, each in its own plane.
#pragma once

#include <span>
#include <vector>

#include "builder/point2.h"
#include "kx/vector.h"

namespace kx {

/// Keeps its buffers from one polygon to the next.
class Triangulator {
public:
    /// The results last until the next call.
    struct Result {
        std::span<const int> triangles;  ///< n - 2 triples of indexes, wound like the polygon
        kxVec3d normal;  ///< of any length; zero for a polygon that has no area or is not finite
        bool isConcave;
    };

    /// Takes any polygon of at least three vertices.
    Result triangulate(std::span<const kxVec3> polygon);

private:
    void project(std::span<const kxVec3> polygon, const kxVec3d& normal);
    bool turnsLeftEverywhere() const;
    void makeFan(int vertices);

    std::vector<Point2> outline_;
    std::vector<int> triangles_;
};

}  // namespace kx
