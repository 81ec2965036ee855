// A k-d tree that finds the points in a triangle without looking at all of them.
#pragma once

#include <vector>

#include "builder/point2.h"

namespace kx {

class PointTree {
public:
    struct Entry {
        Point2 point;  ///< finite
        int id;
    };
    using Triangle = std::array<Point2, 3>;  ///< counter-clockwise

    explicit PointTree(std::vector<Entry> entries);

    /// Whether `accepts(id)` holds for some point in or on the triangle.
    template <class Test>
    bool anyIn(const Triangle& triangle, const Test& accepts) {
        return search(0, entries_.size(), triangle, accepts);
    }

    /// How many nodes all searches together have looked at.
    std::size_t steps() const { return steps_; }

private:
    struct Box {
        Point2 min, max;
    };

    void arrange(std::size_t begin, std::size_t end);
    static bool touches(const Triangle& triangle, const Box& box);

    template <class Test>
    bool search(std::size_t begin, std::size_t end, const Triangle& triangle, const Test& accepts) {
        if (begin == end) return false;
        ++steps_;
        const std::size_t middle = (begin + end) / 2;
        if (!touches(triangle, boxes_[middle])) return false;
        const Entry& entry = entries_[middle];
        return (touches(triangle, {entry.point, entry.point}) && accepts(entry.id)) ||
               search(begin, middle, triangle, accepts) ||
               search(middle + 1, end, triangle, accepts);
    }

    // The root of a range of entries is its middle, and the box there bounds the whole range.
    std::vector<Entry> entries_;
    std::vector<Box> boxes_;
    std::size_t steps_ = 0;
};

}  // namespace kx
