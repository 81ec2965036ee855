/*
 * Finds where a line meets the faces of a terrain. The constructor copies the usable faces, and
 * arrange orders them into a tree without pointers: the middle of a range is its root and the two
 * halves are its subtrees. project sends a Search down that tree through visit, which drops ranges
 * whose box the line misses and passes the other roots to consider. Because the corners are
 * copies, a changed terrain needs a new Surface.
 */
#include "terrain/surface.h"

namespace kx {
namespace {

/// How far a line may pass outside a face, as a share of the face's size, and still meet it.
/// Without this, rounding could let it slip between two neighbours.
constexpr double slack = 1e-6;

struct Line {
    kxVec3d origin;
    kxVec3d direction;

    bool touches(const kxBox& box) const {
        const auto min = kxVec3d::from(box.min);
        const auto max = kxVec3d::from(box.max);
        const kxVec3d size = max - min;
        // The box must not reject a face that distanceTo would accept. There each of the three
        // corner weights may be as low as -slack; with two of them there, the third is 1 + 2 *
        // slack, and the point lies up to 2 * slack of the size outside.
        const double margin = 2 * slack * (size.x + size.y + size.z);
        double enter = -HUGE_VAL;
        double leave = HUGE_VAL;
        for (int axis = 0; axis < 3; ++axis) {
            const double low = min[axis] - margin - origin[axis];
            const double high = max[axis] + margin - origin[axis];
            // A line parallel to this pair of planes never crosses them, so it is enough that the
            // origin lies between them. This also keeps 0 / 0 out of the divisions below.
            if (direction[axis] == 0) {
                if (low > 0 || high < 0) return false;
                continue;
            }
            const double a = low / direction[axis];
            const double b = high / direction[axis];
            // A negative direction meets the high plane first, hence the min and max. Both limits
            // start infinite, so the box may also lie behind the origin.
            enter = std::max(enter, std::min(a, b));
            leave = std::min(leave, std::max(a, b));
        }
        return enter <= leave;
    }

    /// Where the line meets the triangle, in multiples of `direction` from the origin.
    std::optional<double> distanceTo(const kxASD::Triangle& corners) const {
        // For corners (0,0,0), (1,0,0), (0,1,0), origin (0.25,0.25,5) and direction (0,0,-1),
        // slant is -1, along1 and along2 are both 0.25, and the result is 5. A result below zero
        // means a point behind the origin.
        const auto apex = kxVec3d::from(corners[0]);
        const kxVec3d side1 = kxVec3d::from(corners[1]) - apex;
        const kxVec3d side2 = kxVec3d::from(corners[2]) - apex;
        const kxVec3d normal = side1.cross(side2);
        const double slant = direction.dot(normal);
        // The line is parallel to the face, or the face has no area, or the direction is zero.
        if (slant == 0) return std::nullopt;

        const kxVec3d toApex = apex - origin;
        const kxVec3d across = toApex.cross(direction);
        const double along1 = side2.dot(across) / slant;
        const double along2 = -side1.dot(across) / slant;
        if (along1 < -slack || along2 < -slack || along1 + along2 > 1 + slack) return std::nullopt;
        return toApex.dot(normal) / slant;
    }
};

/// Three times the middle of the triangle along one axis.
double placeOf(const kxASD::Triangle& corners, int axis) {
    return static_cast<double>(corners[0][axis]) + corners[1][axis] + corners[2][axis];
}

}  // namespace

struct Surface::Search {
    Line line;
    std::optional<Projection> found{};
    int level = 0;
    double distance = 0;
    std::int64_t steps = 0;

    void consider(const Face& face) {
        const auto along = line.distanceTo(face.corners);
        if (!along) return;
        const auto point = kxVec3::from(line.origin + line.direction * *along);
        // A higher level wins at any distance: level 2 at 9 beats level 1 at 1. This must be
        // worked out before emplace makes `found` true.
        const bool isBest =
            !found || face.level > level || (face.level == level && std::abs(*along) < distance);
        if (!found) found.emplace();
        found->span.extendBy(point);
        if (!isBest) return;
        found->point = point;
        level = face.level;
        distance = std::abs(*along);
    }
};

Surface::Surface(const kxASD& terrain) {
    faces_.reserve(terrain.faces().size());
    for (const kxASDFace& face : terrain.faces()) {
        // Faces with a bad index or a corner that is not finite are left out here, so the boxes
        // and the sorting see finite numbers.
        if (const auto corners = terrain.cornersOf(face)) faces_.push_back({*corners, face.level});
    }
    boxes_.resize(faces_.size());
    arrange(0, faces_.size());
}

void Surface::arrange(std::size_t begin, std::size_t end) {
    if (begin == end) return;
    const std::size_t middle = (begin + end) / 2;
    kxBox box;
    for (std::size_t i = begin; i < end; ++i) {
        for (const kxVec3& corner : faces_[i].corners) box.extendBy(corner);
    }
    // The box belongs to the range and not to the face that ends up at `middle`, so nth_element
    // may move the faces afterwards. Seven faces have their root at 3 and the roots of the halves
    // at 1 and 5.
    boxes_[middle] = box;
    std::nth_element(faces_.data() + begin, faces_.data() + middle, faces_.data() + end,
                     [axis = box.longestAxis()](const Face& a, const Face& b) {
                         return placeOf(a.corners, axis) < placeOf(b.corners, axis);
                     });
    arrange(begin, middle);
    arrange(middle + 1, end);
}

void Surface::visit(std::size_t begin, std::size_t end, Search& search) const {
    // This must be the same split as in arrange, or the boxes would not match their ranges. Both
    // halves are visited even after a hit, since the span needs every face that is met.
    const std::size_t middle = (begin + end) / 2;
    if (begin == end || !search.line.touches(boxes_[middle])) return;
    ++search.steps;
    search.consider(faces_[middle]);
    visit(begin, middle, search);
    visit(middle + 1, end, search);
}

std::optional<Surface::Projection> Surface::project(const kxVec3& point, const kxVec3& direction) {
    if (!point.isFinite() || !direction.isFinite()) return std::nullopt;
    Search search{{kxVec3d::from(point), kxVec3d::from(direction)}};
    visit(0, faces_.size(), search);
    steps_ += 1 + search.steps;
    return search.found;
}

}  // namespace kx
