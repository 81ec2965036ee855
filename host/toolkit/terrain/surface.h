// The faces of a terrain in a tree of boxes, which finds those on a line without looking at all.
#pragma once

#include "kx/terrain.h"

namespace kx {

/// It takes the faces of every level and follows no links, so it needs nothing of the hierarchy.
class Surface {
public:
    struct Projection {
        kxVec3 point;  ///< on the finest face that the line meets; the nearest of several
        kxBox span;    ///< of the points on all faces that it meets
    };

    explicit Surface(const kxASD& terrain);

    /// Nothing if the line through `point` meets no face.
    std::optional<Projection> project(const kxVec3& point, const kxVec3& direction);

    /// Of all searches so far: one for each search, and one for each face that it looked at.
    std::uint64_t steps() const { return steps_; }

private:
    struct Face {
        kxASD::Triangle corners;
        int level;
    };
    struct Search;

    void arrange(std::size_t begin, std::size_t end);
    void visit(std::size_t begin, std::size_t end, Search& search) const;

    // The root of a range of faces is its middle, and the box there bounds the whole range.
    Vector<Face> faces_;
    Vector<kxBox> boxes_;
    std::uint64_t steps_ = 0;
};

}  // namespace kx
