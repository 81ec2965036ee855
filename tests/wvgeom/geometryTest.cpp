/*
 * Checks the geometry functions for ranges, the plane and space against results worked out by
 * hand. Inputs are chosen so that lengths come out whole, as with the steps (3, 4) and (2, 3, 6)
 * of length 5 and 7, which allows exact comparison in places; elsewhere near() and isAt() allow
 * for rounding. Many calls write to an output argument that a later call reads or overwrites, so
 * the order within a test matters. Empty ranges, zero vectors, coinciding points and huge numbers
 * are among the cases.
 */
#include <cmath>
#include <numbers>
#include <utility>

#include <gmock/gmock.h>

#include "wvgeom/geom3d.h"

namespace {

using std::numbers::pi;
using testing::FieldsAre;

auto near(double value) {
    return testing::DoubleNear(value, 1e-12);
}

// FieldsAre takes a struct apart in the order of its members, so this serves for points as well as
// ranges, and nested for rectangles.
auto isAt(double x, double y) {
    return FieldsAre(near(x), near(y));
}

auto isAt(double x, double y, double z) {
    return FieldsAre(near(x), near(y), near(z));
}

TEST(Range, StartsNilAndTakesInWhatIsUnitedWithIt) {
    G1D_Range range;
    G1D_InitRange(&range);
    EXPECT_TRUE(G1D_RangeIsNil(&range));
    EXPECT_EQ(G1D_RangeLength(&range), 0.0);
    // The NAN must leave no trace; comparisons with it are false, so its place behind the first
    // value tests that it does not replace a bound.
    const double values[] = {5, NAN, 2, 3};
    G1D_UnionRangeWithValues(&range, values, 4);
    EXPECT_THAT(range, isAt(2, 5));

    const G1D_Range apart{7, 8};
    G1D_Range common = range;
    G1D_IntersectRangeWithRange(&common, &apart);
    // The larger minimum and the smaller maximum are kept even when they cross: 2 to 5 and 7 to 8
    // give 7 to 5, which is a nil range.
    EXPECT_THAT(common, isAt(7, 5));
    G1D_UnionRangeWithRange(&range, &apart);
    EXPECT_THAT(range, isAt(2, 8));
}

TEST(Range, HashesToTheBucketsThatItTouchesHoweverFarItReaches) {
    // The extent is split among the 32 bits of an int, each bucket a little less than 1 wide. So 0
    // sets bit 0, 31.999 sets bit 31, and values outside set none.
    const G1D_Range extent{0, 31.999};
    G1D_SpatialHasher hasher;
    G1D_InitSpatialHasher(&hasher, &extent);
    const std::pair<double, unsigned> values[] = {{0, 1},  {31.999, 1U << 31}, {-2, 0},
                                                  {40, 0}, {1e300, 0},         {-HUGE_VAL, 0}};
    for (const auto& [value, mask] : values)
        EXPECT_EQ(G1D_Hash(&hasher, value), static_cast<int>(mask)) << value;

    // 3.5 falls into bucket 3, so -10 to 3.5 sets bits 0 to 3. Bounds such as 1e300 fit no int and
    // have to be limited before they become bucket numbers. The nil range 3 to 2 sets nothing.
    const std::pair<G1D_Range, unsigned> ranges[] = {
        {{-10, 3.5}, 0xf}, {{30, 1e300}, 3U << 30}, {{-1e300, HUGE_VAL}, ~0U}, {{3, 2}, 0}};
    for (const auto& [range, mask] : ranges) {
        EXPECT_EQ(G1D_HashRange(&hasher, &range), static_cast<int>(mask)) << range.min;
    }

    // An extent of length 0 cannot be divided into buckets. Every bit is then set, which is -1, so
    // no value is ruled out.
    const G1D_Range point{7, 7};
    G1D_InitSpatialHasher(&hasher, &point);
    EXPECT_EQ(G1D_Hash(&hasher, 100), -1);
    EXPECT_EQ(G1D_HashRange(&hasher, &extent), -1);
}

TEST(Plane, VectorsMayBeWorkedOnInPlace) {
    const G2D_Pt a{1, 2};
    const G2D_Pt b{4, 6};
    G2D_Pt p{2, 3};
    // The target is also an operand at each step: (2, 3) becomes (8, 18), (8, 9), (12, 15), (-11,
    // -13), (-22, -26) and finally (22, 26).
    G2D_MultiplyPts(&p, &p, &b);
    G2D_DividePts(&p, &p, &a);
    G2D_AddPts(&p, &p, &b);
    G2D_SubtractPts(&p, &a, &p);
    G2D_ScalePt(&p, &p, 2);
    G2D_Negate(&p);
    EXPECT_THAT(p, isAt(22, 26));
    EXPECT_EQ(G2D_DotProduct(&a, &b), 16);
    EXPECT_EQ(G2D_Distance(&a, &b), 5);

    // The first end shares its x with a and the second its y, so going back from the point to 0.25
    // must not divide by the difference that is 0.
    for (const G2D_Pt end : {G2D_Pt{1, 7}, G2D_Pt{9, 2}}) {
        G2D_LinearInterp(&p, 0.25, &a, &end);
        EXPECT_EQ(G2D_ReverseInterp(&a, &end, &p), 0.25);
    }
    // A zero vector has no direction and stays as it is instead of being divided by its length.
    p = {0, 0};
    G2D_Normalize(&p);
    EXPECT_THAT(p, isAt(0, 0));
}

TEST(Plane, AnglesRunFromZeroUpToAFullTurn) {
    const struct {
        // The origin itself has a fixed answer, 1.5 pi. The last point lies so little below the
        // axis that its angle would round to a full turn, and it must yield 0.
        double x, y, angle;
    } cases[] = {{1, 0, 0},        {0, 1, pi / 2},     {-1, 0, pi},    {-1, -1, 1.25 * pi},
                 {0, 0, 1.5 * pi}, {1, -1, 1.75 * pi}, {1, -1e-300, 0}};
    for (const auto& c : cases) EXPECT_NEAR(G2D_AngleFromOrigin(c.x, c.y), c.angle, 1e-6);

    const G2D_Pt centre{5, 5}, east{6, 5}, north{5, 6};
    EXPECT_NEAR(G2D_ClockwiseAngleBetweenPts(&east, &centre, &north), pi / 2, 1e-6);
    EXPECT_NEAR(G2D_ClockwiseAngleBetweenPts(&north, &centre, &east), 1.5 * pi, 1e-6);
}

TEST(Plane, TheCircleTestIsStrictAndHoldsAtMapCoordinates) {
    // Both centres are exact in binary, so the point on the circle is too. The square of
    // 5412345.375 is about 2.9e13, where doubles are about 0.004 apart, too coarse for a margin of
    // 0.0001 unless differences are taken first.
    for (const G2D_Pt centre : {G2D_Pt{0, 0}, G2D_Pt{512345.125, 5412345.375}}) {
        const auto at = [&](double x, double y) { return centre + G2D_Pt{x, y}; };
        const G2D_Pt a = at(1, 0), b = at(0, 1), c = at(-1, 0);
        const G2D_Pt inside = at(0, -0.9999), on = at(0, -1), outside = at(0, -1.0001);
        EXPECT_TRUE(G2D_CircleContainsPt(&a, &b, &c, &inside));
        EXPECT_FALSE(G2D_CircleContainsPt(&a, &b, &c, &on));
        EXPECT_FALSE(G2D_CircleContainsPt(&a, &b, &c, &outside));
        // The answer depends on the order of the three points: taken clockwise, the outside counts
        // as contained.
        EXPECT_TRUE(G2D_CircleContainsPt(&c, &b, &a, &outside));

        EXPECT_EQ(G2D_AreaOfTriangle(&c, &b, &a), -1);
        EXPECT_TRUE(G2D_IsCounterClockwise(&a, &b, &c));
        EXPECT_FALSE(G2D_IsCounterClockwise(&a, &centre, &c));
    }
}

TEST(Plane, PolygonsHaveASignedAreaAndOwnTheirLowerLeftEdges) {
    const G2D_Pt notched[] = {{1, 1}, {5, 1}, {5, 5}, {4, 5}, {3, 2}, {2, 5}, {1, 5}};
    // The fourth point adds a triangle of 2 to the 8. The fifth cuts the notch and takes 2.5 away
    // again, which leaves 7.5, so the parts must be added with their signs.
    const double areaOfTheFirst[] = {0, 0, 0, 8, 10, 7.5, 11, 13};
    for (int count = 0; count <= 7; ++count) {
        EXPECT_EQ(G2D_AreaOfPolygon(notched, count, nullptr), areaOfTheFirst[count]) << count;
    }
    // Reads the same array from its end, which reverses the outline and turns twice the area, 26,
    // into -26. Without a function the points are read as a plain array.
    const auto backwards = [](const void* pts, int index, G2D_Pt* pt) {
        *pt = static_cast<const G2D_Pt*>(pts)[6 - index];
    };
    EXPECT_EQ(G2D_AreaOfPolygonX2(notched, 7, backwards), -26);

    // (3, 4) lies in the notch. (1, 3) and (3, 1) are on the left and lower edges and count as
    // inside, while (5, 3) and (1.5, 5) on the right and upper edges do not.
    const std::pair<G2D_Pt, int> points[] = {{{1.5, 4}, 1}, {{3, 4}, 0}, {{2, 2}, 1},
                                             {{1, 3}, 1},   {{3, 1}, 1}, {{5, 3}, 0},
                                             {{1.5, 5}, 0}, {{0, 2}, 0}};
    for (const auto& [p, inside] : points) {
        EXPECT_EQ(G2D_PolygonContainsPt(notched, 7, backwards, &p), inside) << p.x << ',' << p.y;
    }
}

TEST(Plane, RectanglesUniteAndIntersectAxisByAxis) {
    const G2D_Pt points[] = {{1, 6}, {3, 4}};
    const G2D_Mbr other{{2, 9}, {0, 5}};
    G2D_Mbr mbr;
    G2D_InitMbr(&mbr);
    G2D_UnionMbrWithPts(&mbr, points, 2);
    G2D_Mbr both = mbr;
    G2D_UnionMbrWithMbr(&both, &other);
    EXPECT_THAT(both, FieldsAre(isAt(1, 9), isAt(0, 6)));
    G2D_IntersectMbrWithMbr(&mbr, &other);
    const G2D_Mbr common{{2, 3}, {4, 5}};
    EXPECT_TRUE(G2D_EqualMbrs(&mbr, &common));
    EXPECT_FALSE(G2D_EqualMbrs(&mbr, &other));
    // The point is a corner of the common rectangle, so the bounds belong to it.
    EXPECT_TRUE(G2D_MbrContainsPt(&mbr, &points[1]));
    EXPECT_FALSE(G2D_MbrContainsXY(&mbr, 2.5, 3));
}

TEST(Lines, DistancesAreTakenToTheLineOrToTheSegment) {
    const G2D_Pt p{1, 1}, q{4, 5}, right{6.5, 0}, beyond{7, 9};
    G2D_LineEq line;
    G2D_InitLineEq(&line, &p, &q);
    // From p to q is (3, 4), and the cross product with (5.5, -1) has size 25; divided by the
    // length 5 it gives 5. The value is positive to the right of the direction p to q, so swapping
    // the ends gives -1 below.
    EXPECT_THAT(G2D_EvalLineEq(&line, &right), near(5));
    EXPECT_THAT(G2D_DistanceToLine(&line, &right), near(5));
    EXPECT_EQ(G2D_ClassifyLineVsPt(&line, &right, 4.9), 1);
    EXPECT_EQ(G2D_ClassifyLineVsPt(&line, &right, 5.1), 0);
    G2D_InitLineEq(&line, &q, &p);
    EXPECT_EQ(G2D_ClassifyLineVsPt(&line, &right, 4.9), -1);

    G2D_Pt out;
    EXPECT_THAT(*G2D_NearestPtOnLineSegment(&p, &q, &right, &out), isAt(2.5, 3));
    EXPECT_THAT(*G2D_NearestPtOnLine(&p, &q, &beyond, &out), isAt(7, 9));
    // The point is p + 2 * (3, 4), on the line but 5 beyond q. A segment whose ends coincide is
    // treated as that one point.
    EXPECT_EQ(G2D_DistanceToLineSegment(&p, &q, &beyond), 5);
    EXPECT_EQ(G2D_DistanceToLineSegment(&q, &p, &beyond), 5);
    EXPECT_EQ(G2D_DistanceToLineSegment(&q, &q, &beyond), 5);

    // The tolerance of 0.1 is measured at right angles: 0.1 above the segment is 0.06 away, 0.2 is
    // 0.12. It also reaches 0.05 past the end.
    const std::pair<G2D_Pt, int> points[] = {
        {{2.5, 3.1}, 1}, {{2.5, 3.2}, 0}, {{4, 5.05}, 1}, {beyond, 0}};
    for (const auto& [r, on] : points)
        EXPECT_EQ(G2D_LineSegmentContainsPt(&p, &q, &r, 0.1), on) << r.y;
}

TEST(Lines, SegmentsMeetOnlyWithinTheirEnds) {
    const struct {
        G2D_Pt p1, p2, p3, p4;
        // 1 means one common point, 0 none. For segments 2 means that they overlap on one line;
        // for lines it means that they are parallel, coincident or not. The output is written only
        // for a 1. In the fourth case the second segment stops 2^-32 short of the diagonal and
        // still counts as touching.
        int segments, lines;
        G2D_Pt at;
    } cases[] = {
        {{0, 0}, {4, 4}, {0, 2}, {2, 0}, 1, 1, {1, 1}},
        {{0, 0}, {4, 4}, {2, 0}, {0, 2}, 1, 1, {1, 1}},
        {{0, 0}, {4, 4}, {4, 4}, {5, 0}, 1, 1, {4, 4}},
        {{0, 0}, {4, 4}, {4, 0}, {2 + 0x1p-32, 2 - 0x1p-32}, 1, 1, {2, 2}},
        {{0, 0}, {4, 4}, {4, 0}, {3, 1}, 0, 1, {2, 2}},
        {{4, 0}, {3, 1}, {0, 0}, {4, 4}, 0, 1, {2, 2}},
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, 2, 2, {-1, -1}},
        {{0, 0}, {2, 0}, {3, 0}, {4, 0}, 0, 2, {-1, -1}},
        {{0, 0}, {2, 2}, {1, 0}, {3, 2}, 0, 2, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        G2D_Pt out{-1, -1};
        EXPECT_EQ(G2D_IntersectionOfLineSegments(&c.p1, &c.p2, &c.p3, &c.p4, &out), c.segments);
        EXPECT_THAT(out, c.segments == 1 ? isAt(c.at.x, c.at.y) : isAt(-1, -1));
        EXPECT_EQ(G2D_IntersectionOfLines(&c.p1, &c.p2, &c.p3, &c.p4, &out), c.lines);
        EXPECT_THAT(out, isAt(c.at.x, c.at.y));
    }
}

TEST(Lines, AreClippedToARectangleFromLeftToRight) {
    // The corners may be any two opposite ones; these span x from 0 to 6 and y from 0 to 3.
    const G2D_Pt through{1, 1}, corner1{6, 0}, corner2{0, 3};
    const struct {
        G2D_Pt direction, left, right;
    } cases[] = {{{-1, 0}, {0, 1}, {6, 1}},
                 {{0, -1}, {1, 0}, {1, 3}},
                 {{2, 1}, {0, 0.5}, {5, 3}},
                 {{-1, 4}, {0.5, 3}, {1.25, 0}}};
    for (const auto& c : cases) {
        G2D_Pt left, right;
        G2D_ClipLine(&through, &c.direction, &left, &right, &corner1, &corner2);
        EXPECT_THAT(left, isAt(c.left.x, c.left.y));
        EXPECT_THAT(right, isAt(c.right.x, c.right.y));
    }
}

TEST(Space, VectorsAndNearestPoints) {
    const G3D_Pt points[] = {{1, 2, 3}, {3, 5, 9}};
    const auto& [p, q] = points;
    G3D_Pt out;
    G3D_AveragePts(&out, points, 2);
    EXPECT_THAT(out, isAt(2, 3.5, 6));
    // A factor of 2 goes past q: p + 2 * (2, 3, 6).
    G3D_LinterpPts(&p, &q, 2, &out);
    EXPECT_THAT(out, isAt(5, 8, 15));
    EXPECT_EQ(G3D_Distance(&p, &q), 7);
    EXPECT_EQ(G3D_DotProduct(&p, &q), 40);
    G3D_SubtractPts(&out, &q, &p);
    G3D_Normalize(&out);
    G3D_AddPts(&out, &out, &p);
    EXPECT_THAT(out, isAt(9.0 / 7, 17.0 / 7, 27.0 / 7));

    const G3D_Pt beyond{8, 6, 15};
    // The projection is 98 / 49 = 2 steps from p, so the line gives (5, 8, 15) while the segment
    // stops at q.
    EXPECT_THAT(*G3D_NearestPtOnLine(&p, &q, &beyond, &out), isAt(5, 8, 15));
    EXPECT_THAT(*G3D_NearestPtOnLineSegment(&p, &q, &beyond, &out), isAt(3, 5, 9));
}

TEST(Space, NormalsInterpolateFromTheSecondToTheFirst) {
    const G3D_Pt east{1, 0, 0}, north{0, 1, 0};
    G3D_Pt out;
    EXPECT_THAT(*G3D_InterpNormal(&east, &north, 0, &out), isAt(0, 1, 0));
    // The direction midway between the two comes at 2/3 and not at 1/2.
    EXPECT_THAT(*G3D_InterpNormal(&east, &north, 2.0 / 3, &out), isAt(M_SQRT1_2, M_SQRT1_2, 0));
    EXPECT_THAT(*G3D_InterpNormal(&east, &north, 1, &out), isAt(1, 0, 0));
    // The dot product of this vector with itself is slightly above 1, where an arc cosine would
    // give NaN.
    const G3D_Pt roundedUp{1 + 1e-15, 0, 0};
    EXPECT_THAT(*G3D_InterpNormal(&roundedUp, &roundedUp, 0.5, &out), isAt(1, 0, 0));
}

// GoogleTest runs suites whose names end in DeathTest before the others.
TEST(SpaceDeathTest, APlaneIsScaledByAllFourOfItsCoefficients) {
    // -x - 2y + 2z - 4 = 0, whose coefficients have length 5.
    const G3D_Pt p{2, 1, 4}, q{4, 1, 5}, r{2, 3, 6}, above{0, 0, 7};
    G3D_Plane plane;
    G3D_InitPlane(&plane, &p, &q, &r);
    EXPECT_THAT(plane, FieldsAre(near(-0.2), near(-0.4), near(0.4), near(-0.8)));
    EXPECT_THAT(G3D_ZatPlaneXY(&plane, 10, 1), near(8));
    // (2 * 7 - 4) / 5 = 2: the divisor is the length of all four coefficients, not the 3 of the
    // normal alone. For the same reason the normals below have length 0.6.
    EXPECT_THAT(G3D_DistanceToPlane(&plane, &above), near(2));

    G3D_Pt normal;
    // Swapping two points turns the normal round; the second call gives the one with positive z
    // for either order.
    G3D_InitPlane(&plane, &p, &r, &q);
    G3D_NormalToPlane(&normal, &plane);
    EXPECT_THAT(normal, isAt(0.2, 0.4, -0.4));
    G3D_ZPosNormalToPlane(&normal, &plane);
    EXPECT_THAT(normal, isAt(-0.2, -0.4, 0.4));

    // Two equal points define no plane. All coefficients are then 0, and asking for a z ends in
    // the failed assertion.
    G3D_InitPlane(&plane, &p, &q, &q);
    EXPECT_THAT(plane, FieldsAre(0, 0, 0, 0));
    EXPECT_DEATH(G3D_ZatPlaneXY(&plane, 0, 0), "C != 0.0");
}

TEST(Space, BoxesUniteAndIntersectAxisByAxis) {
    const G3D_Pt points[] = {{1, 6, 0}, {3, 4, 1}};
    const G3D_Mbr higher{{1, 3}, {4, 6}, {2, 3}};
    G3D_Mbr box;
    G3D_InitMbr(&box);
    G3D_UnionMbrWithPts(&box, points, 2);
    EXPECT_FALSE(G3D_EqualMbrs(&box, &higher));
    EXPECT_TRUE(G3D_MbrContainsPt(&box, &points[0]));
    EXPECT_FALSE(G3D_MbrContainsXYZ(&box, 2, 5, 2));

    G3D_Mbr common = box;
    // The boxes share x and y but have z from 0 to 1 and 2 to 3; one empty axis makes the whole
    // box nil.
    G3D_IntersectMbrWithMbr(&common, &higher);
    EXPECT_TRUE(G3D_MbrIsNil(&common));
    G3D_UnionMbrWithMbr(&box, &higher);
    EXPECT_THAT(box, FieldsAre(isAt(1, 3), isAt(4, 6), isAt(0, 3)));
}

TEST(Space, ATransformerCallsEachDirectionWithItsClient) {
    const G3D_Pt from{1, 2, 3};
    G3D_Pt offset{10, 20, 30};
    G3D_Pt to;
    G3D_Transformer xformer;
    G3D_InitIdentityTransformer(&xformer);
    xformer.client = &offset;
    // Only the inverse is replaced, so the forward direction must still be the identity. The
    // offset reaches the function through client, since a lambda used as a function pointer cannot
    // capture it.
    xformer.inv = [](const G3D_Pt* in, G3D_Pt* out, void* client) {
        *out = *in + *static_cast<G3D_Pt*>(client);
    };
    EXPECT_THAT(*G3D_Transform(&xformer, &from, &to), isAt(1, 2, 3));
    EXPECT_THAT(*G3D_InverseTransform(&xformer, &from, &to), isAt(11, 22, 33));
}

}  // namespace
