// The vertices of something that may stand in a scene a million times over.
#pragma once

#include <vector>

#include "kx/matrix.h"

namespace kxload {

/// A tree of boxes, so that each placement moves only those points that could be outermost.
class PointCloud {
public:
    explicit PointCloud(std::vector<kxVec3> points);

    /// The same as extending `bounds` by each finite point in turn.
    void extend(kxBox& bounds, const kxMatrix4d& toWorld) const;

private:
    struct Search;

    void arrange(std::size_t begin, std::size_t end);

    /// The point in the middle of a range splits it, and has the range's box.
    std::vector<kxVec3> points_;
    std::vector<kxBox> boxes_;
};

}  // namespace kxload
