/*
 * Pins the planar and spatial helpers: rounding vector division, lines and segments, polygons,
 * local-to-world transforms and the view cone query. Segments are passed as a start point and a
 * vector to the end, not as two end points. Direction vectors have length 1000 for a unit, so the
 * transforms divide that factor out again. Several helpers answer through reference parameters,
 * and the tests preset these to see what is written on a miss.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixedmath/FMathGeometry.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

using namespace FIXEDMATH;
namespace FM = FIXEDMATH::FixedMath;

namespace {

// The outline is not closed by repeating a point: the edge from the last vertex back to the first
// is implied.
const std::vector<FInt2> kSquare = {FInt2(0, 0), FInt2(10, 0), FInt2(10, 10), FInt2(0, 10)};

TEST(FMathGeometryTest, VectorDivisionsRound) {
    EXPECT_EQ(FM::Divide(FInt2(7, -7), 2), FInt2(4, -4));
    EXPECT_EQ(FM::Divide(FInt3(7, -7, 5), 2), FInt3(4, -4, 3));
    EXPECT_EQ(FM::Divide(FInt3(7, -7, 5), int64_t{0}), FInt3(0, 0, 0));
    // Scales by 3/7 in one rounding: 3000 / 7 = 428.57 gives 429, and 30 / 7 = 4.29 gives 4.
    EXPECT_EQ(FM::Divide(FInt2(1000, 10), 3, 7), FInt2(429, 4));
    EXPECT_EQ(FM::Divide(FInt3(1000, -1000, 1), 3, 7), FInt3(429, -429, 0));
}

TEST(FMathGeometryTest, LineOfASegment) {
    int64_t a = 0, b = 0, c = 0;
    // The second argument is the vector (3, 4), so the segment ends at (4, 6). The line a*x + b*y
    // + c = 0 takes a from the vector's y and b from its negated x; here it is 4x - 3y + 2 = 0.
    FM::SegvecToLinegen(FInt2(1, 2), FInt2(3, 4), a, b, c);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, -3);
    EXPECT_EQ(c, 3 * 2 - 4 * 1);
    EXPECT_EQ(a * 1 + b * 2 + c, 0);  // the source lies on the line
    EXPECT_EQ(a * 4 + b * 6 + c, 0);  // and so does its end
}

TEST(FMathGeometryTest, IntersectSegment) {
    FInt2 p(99, 99);
    EXPECT_TRUE(FM::IntersectSegment(FInt2(0, 0), FInt2(10, 10), FInt2(0, 10), FInt2(10, -10), p));
    EXPECT_EQ(p, FInt2(5, 5));
    // Parallel lines have no crossing, so the output is cleared and does not keep the earlier
    // point.
    EXPECT_FALSE(FM::IntersectSegment(FInt2(0, 0), FInt2(10, 10), FInt2(0, 1), FInt2(5, 5), p));
    EXPECT_EQ(p, FInt2::zero);
    // The first segment ends at (1, 1), but its line meets x = 5 at (5, 5), so the point is filled
    // in although the answer is false.
    EXPECT_FALSE(FM::IntersectSegment(FInt2(0, 0), FInt2(1, 1), FInt2(5, 0), FInt2(0, 10), p));
    EXPECT_EQ(p, FInt2(5, 5));  // the lines' crossing is reported even off the segments
    EXPECT_TRUE(
        FM::IntersectSegment(FInt2(0, 0), FInt2(10, 0), FInt2(10, -5), FInt2(0, 10), p));  // end points count
    EXPECT_EQ(p, FInt2(10, 0));
}

TEST(FMathGeometryTest, PointInPolygon) {
    EXPECT_TRUE(FM::PointInPolygon(FInt2(5, 5), kSquare));
    EXPECT_FALSE(FM::PointInPolygon(FInt2(15, 5), kSquare));
    EXPECT_FALSE(FM::PointInPolygon(FInt2(5, -1), kSquare));
    // Two vertices enclose no area, so the answer is false, as it is for an empty list.
    EXPECT_FALSE(FM::PointInPolygon(FInt2(5, 5), std::span<const FInt2>(kSquare).first(2)));
    EXPECT_FALSE(FM::PointInPolygon(FInt2(5, 5), {}));
    // The same square wound the other way must give the same answer.
    std::vector<FInt2> clockwise = kSquare;
    std::reverse(clockwise.begin(), clockwise.end());
    EXPECT_TRUE(FM::PointInPolygon(FInt2(5, 5), clockwise));
    // The vertex (5, 2) cuts a notch into the top. At y = 8 the notch spans x from 1.25 to 8.75,
    // so (5, 8) is outside; at y = 5 its right side is at 6.875, so (8, 5) is inside.
    const std::vector<FInt2> concave = {FInt2(0, 0), FInt2(10, 0), FInt2(10, 10), FInt2(5, 2), FInt2(0, 10)};
    EXPECT_FALSE(FM::PointInPolygon(FInt2(5, 8), concave));
    EXPECT_TRUE(FM::PointInPolygon(FInt2(8, 5), concave));
}

TEST(FMathGeometryTest, SegIntersectPlgProjectsTheRestOfTheMove) {
    FInt2 nearPoint, projectVec;
    EXPECT_TRUE(FM::SegIntersectPlg(FInt2(5, -5), FInt2(0, 10), kSquare, nearPoint, projectVec));
    EXPECT_EQ(nearPoint, FInt2(5, 0));
    EXPECT_EQ(projectVec, FInt2(0, 0));
    // The move ends at (10, 5) and touches the right edge there too, but the hit nearest the start
    // is (5, 0). The remaining move (5, 5), projected on the bottom edge, leaves (5, 0).
    EXPECT_TRUE(FM::SegIntersectPlg(FInt2(0, -5), FInt2(10, 10), kSquare, nearPoint, projectVec));
    EXPECT_EQ(nearPoint, FInt2(5, 0));
    EXPECT_EQ(projectVec, FInt2(5, 0));
    // moving the other way along the hit edge flips the edge so the projection follows the move
    EXPECT_TRUE(FM::SegIntersectPlg(FInt2(10, -5), FInt2(-10, 10), kSquare, nearPoint, projectVec));
    EXPECT_EQ(nearPoint, FInt2(5, 0));
    EXPECT_EQ(projectVec, FInt2(-5, 0));

    // Preset to nonzero values to show that a miss clears both outputs.
    nearPoint = projectVec = FInt2(1, 1);
    EXPECT_FALSE(FM::SegIntersectPlg(FInt2(20, 20), FInt2(1, 1), kSquare, nearPoint, projectVec));
    EXPECT_EQ(nearPoint, FInt2::zero);
    EXPECT_EQ(projectVec, FInt2::zero);
    EXPECT_FALSE(FM::SegIntersectPlg(FInt2(5, -5), FInt2(0, 10), std::span<const FInt2>(kSquare).first(1),
                                     nearPoint, projectVec));
}

TEST(FMathGeometryTest, Transforms) {
    const FInt3 fwd(0, 0, 1000);
    EXPECT_EQ(FM::Transform(FInt3(1000, 0, 0), fwd, FInt3(5, 5, 5)), FInt3(1005, 5, 5));
    // The last argument scales per axis in thousandths: 1000 * 2000 / 1000 = 2000, plus the offset
    // 5. The 77s multiply zero components and have no effect.
    EXPECT_EQ(FM::Transform(FInt3(1000, 0, 0), fwd, FInt3(5, 5, 5), FInt3(2000, 77, 77)), FInt3(2005, 5, 5));
    // facing +x: local forward becomes world +x, local right becomes world -z
    const FInt3 east(1000, 0, 0);
    EXPECT_EQ(FM::Transform(FInt3(0, 0, 1000), east, FInt3::zero), FInt3(1000, 0, 0));
    EXPECT_EQ(FM::Transform(FInt3(1000, 0, 0), east, FInt3::zero), FInt3(0, 0, -1000));
    // The axes passed here are the world's own, so the only change is the added offset.
    EXPECT_EQ(FM::Transform(FInt3(1, 2, 3), FInt3::right, FInt3::up, FInt3::forward, FInt3(10, 20, 30)),
              FInt3(11, 22, 33));
    EXPECT_EQ(FM::Transform(FInt3(1500, 2000, 3000), FInt3::right, FInt3::up, FInt3::forward, FInt3::zero),
              FInt3(1500, 2000, 3000));
}

TEST(FMathGeometryTest, ViewConeQuery) {
    FMathAngleQueryInfo info;
    info.ObjectID = 42;
    const FInt3 origin, ahead(0, 0, 1000);
    // DistSqr is the squared distance divided by 1000: 10000^2 / 1000 = 100000. That equals the
    // limit, so the limit itself is in range. The core threshold 900000 is a cosine in millionths.
    EXPECT_TRUE(FM::isPointInROI(origin, ahead, FInt3(0, 0, 10000), 900000, 100000, info));
    EXPECT_EQ(info.DistSqr, 100000);
    EXPECT_TRUE(info.isInCoreROI);
    EXPECT_EQ(info.ObjectID, 42);

    EXPECT_TRUE(FM::isPointInROI(origin, ahead, FInt3(5000, 0, 5000), 900000, 100000, info));
    EXPECT_EQ(info.DistSqr, 50000);
    EXPECT_FALSE(info.isInCoreROI);  // 45 degrees off: cosine 707,000 is outside the core

    // Reset so that the zero distance checked below can only mean that the failed queries wrote
    // nothing.
    info = FMathAngleQueryInfo{};
    EXPECT_FALSE(FM::isPointInROI(origin, ahead, FInt3(0, 0, -10), 900000, 100000, info));
    EXPECT_FALSE(FM::isPointInROI(origin, ahead, FInt3(0, 0, 20000), 900000, 100000, info));
    EXPECT_EQ(info.DistSqr, 0);  // written only on success
}

TEST(FMathGeometryTest, QueryInfoSortOrder) {
    const FMathAngleQueryInfo coreNear{true, 10, 0}, coreFar{true, 20, 0}, outNear{false, 5, 0},
        outFar{false, 50, 0};
    // Being in the core outranks distance: a core entry at 20 sorts before an outer one at 5, and
    // distance decides only within the same group.
    EXPECT_EQ(FMathAngleQueryInfo::Compare(coreNear, coreFar), -1);
    EXPECT_EQ(FMathAngleQueryInfo::Compare(coreFar, coreNear), 1);
    EXPECT_EQ(FMathAngleQueryInfo::Compare(coreFar, outNear), -1);
    EXPECT_EQ(FMathAngleQueryInfo::Compare(outNear, coreFar), 1);
    EXPECT_EQ(FMathAngleQueryInfo::Compare(outNear, outFar), -1);
    EXPECT_EQ(FMathAngleQueryInfo::Compare(outFar, outNear), 1);
    EXPECT_EQ(FMathAngleQueryInfo::Compare(coreNear, coreNear), 1);
    EXPECT_EQ(FMathAngleQueryInfo::Compare(outNear, outNear), -1);
}

}  // namespace
