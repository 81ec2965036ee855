/*
 * Grows a box by a placed set of points while moving few of them. The constructor orders the
 * points into a balanced tree within their own array, with a box for each range. extend then runs
 * six searches, one for each side of the world, which share the growing bounds and skip a range
 * whose box does not reach beyond them.
 */
#include "pointCloud.h"

#include <algorithm>

namespace kxload {

/// For the point that reaches furthest towards one side of the world, beyond what is known.
struct PointCloud::Search {
    const PointCloud& cloud;
    const kxMatrix4d& toWorld;
    int axis;
    float side;  ///< 1 or -1
    kxBox& bounds;

    kxVec3 placed(const kxVec3& point) const {
        return kxVec3::from(toWorld.xformPt(kxVec3d::from(point)));
    }

    /// No point of the range reaches further.
    float reach(std::size_t begin, std::size_t end) const {
        if (begin == end) return -kxBox::unbounded;
        const kxBox& box = cloud.boxes_[(begin + end) / 2];
        kxVec3 corner;
        // Coordinate i of a point adds point[i] * toWorld[i][axis] to the result, so the sign of
        // that factor tells which end of the box reaches further.
        for (int i = 0; i < 3; ++i)
            corner[i] = toWorld[i][axis] * side > 0 ? box.max[i] : box.min[i];
        return side * placed(corner)[axis];
    }

    void visit(std::size_t begin, std::size_t end) {
        if (!(reach(begin, end) > side * (side > 0 ? bounds.max : bounds.min)[axis])) return;
        const std::size_t middle = (begin + end) / 2;
        bounds.extendBy(placed(cloud.points_[middle]));
        // The half that reaches further goes first, as it may push the bounds out far enough to
        // rule out the other.
        const bool upperFirst = reach(middle + 1, end) > reach(begin, middle);
        if (upperFirst) visit(middle + 1, end);
        visit(begin, middle);
        if (!upperFirst) visit(middle + 1, end);
    }
};

PointCloud::PointCloud(std::vector<kxVec3> points) : points_(std::move(points)) {
    // A NaN would break the ordering that nth_element needs.
    std::erase_if(points_, [](const kxVec3& point) { return !point.isFinite(); });
    boxes_.resize(points_.size());
    arrange(0, points_.size());
}

void PointCloud::arrange(std::size_t begin, std::size_t end) {
    if (begin == end) return;
    const std::size_t middle = (begin + end) / 2;
    // The box comes first, since its longest axis decides the split; reordering within the range
    // leaves it valid. Range 0 to 7, end excluded, has its middle at 3 and the halves 0 to 3 and 4
    // to 7; visit must split alike.
    kxBox& box = boxes_[middle];
    for (std::size_t i = begin; i < end; ++i) box.extendBy(points_[i]);
    std::nth_element(
        points_.data() + begin, points_.data() + middle, points_.data() + end,
        [axis = box.longestAxis()](const kxVec3& a, const kxVec3& b) { return a[axis] < b[axis]; });
    arrange(begin, middle);
    arrange(middle + 1, end);
}

void PointCloud::extend(kxBox& bounds, const kxMatrix4d& toWorld) const {
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {1, -1}) {
            Search{*this, toWorld, axis, side, bounds}.visit(0, points_.size());
        }
    }
}

}  // namespace kxload
