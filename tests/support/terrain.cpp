/*
 * Makes terrains level by level: Generator lays a grid as level 0, then refine splits edges of the
 * last level to make the next. All levels share one list of vertices that is only appended to, so
 * an index stays good from level to level. Triangles get their links to parent, splits and
 * children while they are made. All random draws come from one engine, so a change in their number
 * or order changes the terrain that a seed gives. Terrain::part copies whole subtrees and
 * renumbers their links, while drawn takes its levels as given.
 */
#include "support/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_map>

namespace support {
namespace {

using Triangle = Terrain::Triangle;
using Corners = std::array<int, 3>;

template <class T>
std::array<T, 3> middle(const std::array<T, 3>& a, const std::array<T, 3>& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

class Generator {
public:
    explicit Generator(const TerrainShape& shape) : shape_(shape), random_(shape.seed) {}

    // Moves the terrain out, so a generator runs once. Level 0 is laid even if the shape asks for
    // no levels.
    Terrain run() && {
        layGrid();
        while (std::ssize(terrain_.levels) < shape_.levels) refine();
        return std::move(terrain_);
    }

private:
    // The standard distributions differ from one library to the next; the engine does not.
    bool chance(double probability) { return random_() < probability * 0x1p32; }

    Terrain::Vertex vertexAt(double x, double y) const {
        // The slope comes from heights half a unit to either side. For a height equal to x, dx is
        // 1 and dy is 0, so the normal is about (-0.71, 0, 0.71).
        const auto& height = shape_.height;
        const double dx = height(x + 0.5, y) - height(x - 0.5, y);
        const double dy = height(x, y + 0.5) - height(x, y - 0.5);
        const double length = std::hypot(dx, dy, 1.0);
        const Terrain::Point position{x, y, height(x, y)};
        const std::array normal{static_cast<float>(-dx / length), static_cast<float>(-dy / length),
                                static_cast<float>(1 / length)};
        // The number of finished levels is the index of the one in the making. This holds because
        // layGrid and refine both add a level after its new vertices.
        return {position, position, normal, normal, static_cast<int>(terrain_.levels.size())};
    }

    void layGrid() {
        for (int row = 0; row <= shape_.rows; ++row) {
            for (int column = 0; column <= shape_.columns; ++column) {
                terrain_.vertices.push_back(vertexAt(shape_.origin[0] + column * shape_.cellSize,
                                                     shape_.origin[1] + row * shape_.cellSize));
            }
        }
        auto& level = terrain_.levels.emplace_back();
        for (int row = 0; row < shape_.rows; ++row) {
            for (int column = 0; column < shape_.columns; ++column) {
                // With 2 columns a row has 3 vertices, so the first cell of row 1 has low 3 and
                // high 6, and its triangles are 3, 4, 7 and 3, 7, 6.
                const int low = row * (shape_.columns + 1) + column;
                const int high = low + shape_.columns + 1;
                // A number is drawn even when hiddenChance is 0, so this setting does not shift
                // the draws that decide the splits.
                level.push_back({{low, low + 1, high + 1}, chance(shape_.hiddenChance)});
                level.push_back({{low, high + 1, high}, chance(shape_.hiddenChance)});
            }
        }
    }

    void refine() {
        // An edge left whole can come back in the next level under the same key, and there it gets
        // a new chance.
        splits_.clear();
        std::vector<Triangle> finer;
        int index = 0;
        for (Triangle& parent : terrain_.levels.back()) {
            for (int k = 0; k < 3; ++k) {
                parent.splits[k] = splitOf(parent.corners[k], parent.corners[(k + 1) % 3]);
            }
            auto slot = parent.children.begin();
            // There are at most four pieces, one for each place in children; places left over keep
            // their -1.
            for (const Corners& corners : pieces(parent)) {
                *slot++ = static_cast<int>(finer.size());
                finer.push_back({corners, parent.hidden, index});
            }
            ++index;
        }
        terrain_.levels.push_back(std::move(finer));
    }

    /// Decided once for each edge, so that the triangles on both sides agree.
    int splitOf(int a, int b) {
        // The smaller index goes in the upper half, so 2 to 5 and 5 to 2 give the same key.
        const auto edge = static_cast<std::uint64_t>(std::min(a, b)) << 32 | std::max(a, b);
        const auto [entry, isNew] = splits_.try_emplace(edge, -1);
        // A refusal stays in the map as -1, so the second triangle at the edge finds it and draws
        // no number.
        if (isNew && chance(shape_.splitChance)) entry->second = addVertexBetween(a, b);
        return entry->second;
    }

    int addVertexBetween(int a, int b) {
        auto& vertices = terrain_.vertices;
        const Terrain::Point onEdge = middle(vertices[a].position, vertices[b].position);
        Terrain::Vertex vertex = vertexAt(onEdge[0], onEdge[1]);
        // The vertex itself lies on the height function, its target on the old edge: between
        // heights 0 and 4 the target is at 2, whatever the function gives there. The morph normal
        // is a plain average and may be shorter than 1.
        vertex.morphTarget = onEdge;
        vertex.morphNormal = middle(vertices[a].normal, vertices[b].normal);
        vertices.push_back(vertex);
        return static_cast<int>(vertices.size()) - 1;
    }

    // Takes a copy, since the turning below must not reorder the corners and splits of the parent.
    std::vector<Corners> pieces(Triangle triangle) {
        auto& corners = triangle.corners;
        auto& splits = triangle.splits;
        if (splits == Corners{-1, -1, -1}) return {corners};

        // Turned until the split edges come first, which leaves one case for each count.
        while (!std::is_partitioned(splits.begin(), splits.end(), [](int v) { return v >= 0; })) {
            // Both turn together, so split k stays between corners k and k + 1, and the winding is
            // kept. Splits {7, -1, 8} become {8, 7, -1} after two turns.
            std::rotate(corners.begin(), corners.begin() + 1, corners.end());
            std::rotate(splits.begin(), splits.begin() + 1, splits.end());
        }
        const auto [a, b, c] = corners;
        const auto [ab, bc, ca] = splits;
        if (bc < 0) return {{a, ab, c}, {ab, b, c}};
        if (ca >= 0) return {{a, ab, ca}, {ab, b, bc}, {ca, bc, c}, {ab, bc, ca}};
        // Two splits cut off the corner b and leave the quadrilateral a, ab, bc, c, which is
        // halved along either diagonal with equal chance.
        if (chance(0.5)) return {{ab, b, bc}, {a, ab, bc}, {a, bc, c}};
        return {{ab, b, bc}, {a, ab, c}, {ab, bc, c}};
    }

    const TerrainShape& shape_;
    std::mt19937 random_;
    std::unordered_map<std::uint64_t, int> splits_;
    Terrain terrain_;
};

int copyWithDescendants(const Terrain& from, std::size_t level, int index, int parent,
                        Terrain& to) {
    Triangle copy = from.levels[level][index];
    copy.parent = parent;
    // The copy is appended after its descendants, but its index is already known: the recursion
    // adds to deeper levels alone.
    const int copyIndex = static_cast<int>(to.levels[level].size());
    for (int& child : copy.children) {
        if (child >= 0) child = copyWithDescendants(from, level + 1, child, copyIndex, to);
    }
    to.levels[level].push_back(copy);
    return copyIndex;
}

}  // namespace

double rollingHills(double x, double y) {
    return 8 * std::sin(x / 23) * std::cos(y / 31);
}

std::size_t Terrain::triangleCount() const {
    std::size_t count = 0;
    for (const auto& level : levels) count += level.size();
    return count;
}

Terrain Terrain::part(int first, int count) const {
    // All vertices are kept, used or not, so that corners and splits need no renumbering; parents
    // and children do. The range must lie within level 0.
    Terrain result{vertices, {}};
    result.levels.resize(levels.size());
    for (int i = first; i < first + count; ++i) copyWithDescendants(*this, 0, i, -1, result);
    return result;
}

Terrain makeTerrain(const TerrainShape& shape) {
    return Generator(shape).run();
}

Terrain drawn(const std::vector<std::array<double, 2>>& points,
              const std::vector<std::vector<std::array<int, 3>>>& levels) {
    Terrain terrain;
    for (const auto& [x, y] : points) {
        terrain.vertices.push_back({{x, y, 0}, {x, y, 0}, {0, 0, 1}, {0, 0, 1}, 1});
    }
    for (const auto& level : levels) {
        auto& triangles = terrain.levels.emplace_back();
        for (const auto& corners : level) triangles.push_back({corners});
    }
    return terrain;
}

}  // namespace support
