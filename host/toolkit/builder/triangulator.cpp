/*
 * Computes a polygon's normal, flattens the polygon along its main axis and picks the cheapest way
 * to cut it. Triangles, convex outlines and polygons without a usable normal get a fan; the others
 * go to clipEars. Both ways write to the same buffer, which the result merely views.
 */
#include "builder/triangulator.h"

#include "builder/earClipper.h"

namespace kx {
namespace {

// Sums the cross products of neighbouring spokes from the first vertex. Parts outside a concave
// outline cancel, and the length is twice the area: a unit square gives 1 + 1 = 2.
kxVec3d normalOf(std::span<const kxVec3> polygon) {
    const auto origin = kxVec3d::from(polygon[0]);
    kxVec3d sum{};
    kxVec3d spoke = kxVec3d::from(polygon[1]) - origin;
    for (const kxVec3& vertex : polygon.subspan(2)) {
        const kxVec3d nextSpoke = kxVec3d::from(vertex) - origin;
        sum = sum + spoke.cross(nextSpoke);
        spoke = nextSpoke;
    }
    return std::isfinite(sum.x + sum.y + sum.z) ? sum : kxVec3d{};
}

}  // namespace

Triangulator::Result Triangulator::triangulate(std::span<const kxVec3> polygon) {
    const kxVec3d normal = normalOf(polygon);
    if (polygon.size() > 3 && normal != kxVec3d{}) {
        project(polygon, normal);
        if (!turnsLeftEverywhere()) {
            // clipEars appends, so the previous polygon's triangles must go first.
            triangles_.clear();
            const bool isConcave = clipEars(outline_, triangles_);
            return {triangles_, normal, isConcave};
        }
    }
    makeFan(static_cast<int>(polygon.size()));
    return {triangles_, normal, false};
}

// Dropping the axis nearest the normal rounds nothing, so equal vertices stay equal.
void Triangulator::project(std::span<const kxVec3> polygon, const kxVec3d& normal) {
    int dropped = std::abs(normal.x) > std::abs(normal.y) ? 0 : 1;
    if (std::abs(normal.z) > std::abs(normal[dropped])) dropped = 2;
    int u = (dropped + 1) % 3;
    int v = (dropped + 2) % 3;
    // Keeps the outline counter-clockwise, as clipEars needs. For the normal (0, 0, -2) z is
    // dropped and the swap makes y the first axis and x the second.
    if (normal[dropped] < 0) std::swap(u, v);

    constexpr std::array axes{&kxVec3::x, &kxVec3::y, &kxVec3::z};
    outline_.resize(polygon.size());
    std::ranges::transform(polygon, outline_.begin(), [&](const kxVec3& vertex) {
        return Point2{vertex.*axes[u], vertex.*axes[v]};
    });
}

// Going straight on does not count: a fan would waste such a vertex on a triangle without area.
bool Triangulator::turnsLeftEverywhere() const {
    // Starting from the last two points tests the closing corners without index wrapping.
    const Point2* before = &outline_[outline_.size() - 2];
    const Point2* corner = &outline_.back();
    for (const Point2& after : outline_) {
        if (side(*before, *corner, after) <= 0) return false;
        before = corner;
        corner = &after;
    }
    return true;
}

// Five vertices give (0,1,2), (0,2,3) and (0,3,4).
void Triangulator::makeFan(int vertices) {
    triangles_.resize(3 * std::size_t(vertices - 2));
    int* triangle = triangles_.data();
    for (int i = 2; i < vertices; ++i, triangle += 3) {
        triangle[0] = 0;
        triangle[1] = i - 1;
        triangle[2] = i;
    }
}

}  // namespace kx
