// Point tables under the patterns of calls that an application may make once it holds addresses of
// their points, in the plane and in space, at 40,000 points and at twice that.
#pragma once

#include "results.h"

namespace bench {

/// Registers the benchmarks, and sets each against its own at half the size and against entering
/// the points.
void addPointTables(Results& results);

}  // namespace bench
