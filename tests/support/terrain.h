// Generates terrains of several levels of detail. Each level is made by splitting edges of the one
// before, so a terrain knows the hierarchy that a loader has to find again.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace support {

/// Gentle hills, between -8 and 8.
double rollingHills(double x, double y);

/// Level 0 is a grid of square cells, two triangles to a cell, row by row from the origin.
struct TerrainShape {
    int columns = 1;
    int rows = 1;
    int levels = 3;
    double splitChance = 1;   ///< of each edge at each level; 1 gives regular four-way splits
    double hiddenChance = 0;  ///< of each triangle of level 0; its descendants are hidden too
    unsigned seed = 1;        ///< the same seed gives the same terrain on every machine
    double cellSize = 64;
    std::array<double, 2> origin{};
    std::function<double(double x, double y)> height = rollingHills;
};

/// Plain data, which a test may change before it is written. An index of -1 stands for none.
struct Terrain {
    using Point = std::array<double, 3>;

    struct Vertex {
        Point position;
        Point morphTarget;  ///< the middle of the edge that it splits; at level 0, its position
        std::array<float, 3> normal;
        std::array<float, 3> morphNormal;
        int level;  ///< where it first appears
    };

    struct Triangle {
        std::array<int, 3> corners;  ///< counter-clockwise
        bool hidden = false;
        int parent = -1;
        std::array<int, 3> splits{-1, -1, -1};  ///< the vertex between corners k and k + 1
        std::array<int, 4> children{-1, -1, -1, -1};
        int fourthCorner = -1;  ///< makes it a quadrilateral, which is no part of a terrain
    };

    std::vector<Vertex> vertices;
    std::vector<std::vector<Triangle>> levels;

    std::size_t triangleCount() const;

    /// `count` triangles of level 0 with their descendants, over the same vertices.
    Terrain part(int first, int count) const;
};

Terrain makeTerrain(const TerrainShape& shape = {});

/// A flat terrain drawn by hand, without links. Every vertex morphs to where it is.
Terrain drawn(const std::vector<std::array<double, 2>>& points,
              const std::vector<std::vector<std::array<int, 3>>>& levels);

}  // namespace support
