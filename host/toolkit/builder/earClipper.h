// Triangulation of any polygon in the plane, by cutting off one corner after another.
#pragma once

#include <span>
#include <vector>

#include "builder/point2.h"

namespace kx {

/// Appends n - 2 triangles, as triples of indexes in the polygon's own order, for an outline of
/// n >= 3 finite points that runs counter-clockwise. They tile it if it does not cross itself; it
/// may touch itself, as where a bridge leads to a hole. Whatever its shape, the time is close to
/// linear. Returns whether it is concave.
bool clipEars(std::span<const Point2> outline, std::vector<int>& triangles);

}  // namespace kx
