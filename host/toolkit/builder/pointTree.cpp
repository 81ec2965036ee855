/*
 * Builds the tree inside the entry array itself and tests triangles against its boxes. The
 * constructor arranges the entries once; a search then skips a whole range when `touches` rejects
 * its box.
 */
#include "builder/pointTree.h"

#include <algorithm>
#include <utility>

namespace kx {

PointTree::PointTree(std::vector<Entry> entries)
    : entries_(std::move(entries)), boxes_(entries_.size()) {
    arrange(0, entries_.size());
}

void PointTree::arrange(std::size_t begin, std::size_t end) {
    if (begin == end) return;
    Box box{entries_[begin].point, entries_[begin].point};
    for (std::size_t i = begin + 1; i < end; ++i) {
        for (const int axis : {0, 1}) {
            box.min[axis] = std::min(box.min[axis], entries_[i].point[axis]);
            box.max[axis] = std::max(box.max[axis], entries_[i].point[axis]);
        }
    }

    const int longer = box.max[0] - box.min[0] >= box.max[1] - box.min[1] ? 0 : 1;
    // Has to match the middle that `search` computes. Five entries have their root at 2, and the
    // ranges 0-2 and 3-5 have theirs at 1 and 4.
    const std::size_t middle = (begin + end) / 2;
    Entry* const all = entries_.data();
    std::nth_element(all + begin, all + middle, all + end, [=](const Entry& a, const Entry& b) {
        return a.point[longer] < b.point[longer];
    });
    boxes_[middle] = box;
    arrange(begin, middle);
    arrange(middle + 1, end);
}

bool PointTree::touches(const Triangle& triangle, const Box& box) {
    for (const int axis : {0, 1}) {
        const auto [low, high] =
            std::minmax({triangle[0][axis], triangle[1][axis], triangle[2][axis]});
        if (high < box.min[axis] || low > box.max[axis]) return false;
    }
    for (int edge = 0; edge < 3; ++edge) {
        const Point2& from = triangle[edge];
        const Point2& to = triangle[(edge + 1) % 3];
        // The corner of the box farthest to the left of the edge; if even that lies to the right,
        // the box is outside. For the edge (4,0) to (0,4) and a box from (3,3) to (4,4) it is
        // (3,3), with side -8.
        const Point2 leftmost{to[1] > from[1] ? box.min[0] : box.max[0],
                              to[0] > from[0] ? box.max[1] : box.min[1]};
        if (side(from, to, leftmost) < 0) return false;
    }
    return true;
}

}  // namespace kx
