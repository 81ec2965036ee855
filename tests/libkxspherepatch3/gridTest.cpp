/*
 * Checks arcs that are equal modulo a turn, the warp and the lines of the global grid, each called
 * directly with no scene loaded. The arc and warp tests need no set-up. The grid tests build a
 * VisibleDisk from an eye position on a sphere of radius 1 and hand it to GlobalGrid, then read
 * back its longitudes and latitudes in degrees.
 */
#include <cmath>

#include "libkxspherepatch3/globalGrid.h"
#include "libkxspherepatch3/sphereFixture.h"
#include "libkxspherepatch3/spherepatchwarp.h"

namespace spherepatch {
namespace {

using Grid = SphereTest;

// A result keeps the direction and the turn of the first arc: 10..0 against 30..5 gives 10..5, and
// 170..190 against -178..-172 gives 182..188. Arcs that merely touch share nothing, yet an arc of
// no width inside the other is returned, as 365 is at 5.
TEST(Arcs, IntersectModuloATurn) {
    const struct {
        double a0, a1, b0, b1;
        std::vector<double> ends;
    } cases[] = {
        {0, 10, 20, 30, {}},
        {0, 10, 10, 30, {}},
        {0, 10, 5, 30, {5, 10}},
        {10, 0, 30, 5, {10, 5}},
        {170, 190, -178, -172, {182, 188}},
        {0, 10, 365, 365, {5, 5}},
        {0, 10, -180, 180, {0, 10}},
        {0, 350, 340, 380, {0, 20, 340, 350}},
        {350, 0, 340, 380, {20, 0, 350, 340}},
        {-180, 180, -170, 190, {-180, -170, -170, 180}},
    };
    for (const auto& c : cases) {
        // Two arcs can meet in two pieces, so there is room for four ends before the count that is
        // returned cuts the vector down.
        std::vector<double> r(4);
        r.resize(2 * intersectArcs(c.a0, c.a1, c.b0, c.b1, &r[0], &r[1], &r[2], &r[3]));
        EXPECT_EQ(r, c.ends) << c.a0 << ".." << c.a1 << " with " << c.b0 << ".." << c.b1;
    }
    EXPECT_EQ(FmodClosest(350, 360, 0), -10);
    EXPECT_EQ(FmodClosest(-170, 360, 180), 190);
    // 180 and -180 are equally near to 0, and the tie goes to the lower one.
    EXPECT_EQ(FmodClosest(180, 360, 0), -180);
}

TEST(Warp, IsOddAndSmoothAndUndoneByItsReciprocal) {
    for (const double slope : {1.0, 0.9, 0.5, 1e-3, 1e-9}) {
        SCOPED_TRACE(slope);
        SpherePatchWarp warp, inverse;
        warp.makeFromSlope(slope);
        inverse.makeFromSlope(1 / slope);
        EXPECT_NEAR(warp.func(1), 1, 1e-12);
        EXPECT_DOUBLE_EQ(warp.func(-0.01), -0.01 * slope);
        const double step = 1e-6;
        // Just past the threshold the curve must still rise at the slope of its straight part, or
        // the warp would have a kink there.
        const double rise = warp.func(warp.threshold + step) - warp.func(warp.threshold);
        EXPECT_NEAR(rise / step / slope, 1, 1e-4);
        for (const double u : {-0.9, 0.02, 0.6}) EXPECT_NEAR(inverse.func(warp.func(u)), u, 1e-9);
    }
}

TEST_F(Grid, FromAfarItsLinesStandOnMultiplesOfTheCoarsestStep) {
    const VisibleDisk disk(pointOnSphere(12.3, -1.7) * 10);
    const GlobalGrid grid(disk, *std::pmr::get_default_resource());
    // An eye 10 radii from the centre sees acos(1/10), about 84.26 degrees, to each side, so the
    // latitudes run from -85.96 to 82.56.
    const double horizon = toDegrees(std::acos(0.1));
    EXPECT_NEAR(grid.globalLats.degrees.front(), -1.7 - horizon, 1e-9);
    EXPECT_NEAR(grid.globalLats.degrees.back(), -1.7 + horizon, 1e-9);
    for (const auto& lines : {grid.globalLons.degrees, grid.globalLats.degrees}) {
        ASSERT_GT(lines.size(), 30u);
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            EXPECT_NEAR(lines[i], 5 * (std::floor(lines[0] / 5) + double(i)), 1e-9);
        }
    }
}

TEST_F(Grid, NearTheGroundItsFinestCellIsTwiceAsWideAsTheEyeIsHigh) {
    const double height = 1e-5;
    const GlobalGrid grid(VisibleDisk(pointOnSphere(40, 50) * (1 + height)),
                          *std::pmr::get_default_resource());
    for (const GridLines* lines : {&grid.globalLons, &grid.globalLats}) {
        double finest = 360;
        // Starting at 2 and stopping before the last line leaves out the two end cells, which the
        // horizon can cut short.
        for (std::size_t i = 2; i + 1 < lines->degrees.size(); ++i) {
            finest = std::min(finest, lines->degrees[i] - lines->degrees[i - 1]);
        }
        EXPECT_NEAR(finest, toDegrees(2 * height), 1e-9);
        EXPECT_NEAR(lines->finestSpacing, finest, 1e-9);
    }
}

}  // namespace
}  // namespace spherepatch
