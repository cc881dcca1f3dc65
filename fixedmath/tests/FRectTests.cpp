/*
 * Pins FRect, an integer rectangle stored as a corner plus width and height, and the plain record
 * FLine. The edges are derived, so the setters differ in whether they move the rectangle or resize
 * it. Sizes may be negative; Contains and Overlaps accept such a rectangle only when their extra
 * flag is true. The last FRect test fixes the hash and the number formats.
 */
#include <gtest/gtest.h>

#include "fixedmath/FLine.h"
#include "fixedmath/FMathErrors.h"
#include "fixedmath/FRect.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

using namespace FIXEDMATH;

namespace {

TEST(FRectTest, ContainsIsHalfOpen) {
    const FRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(FInt2(0, 0)));
    EXPECT_TRUE(r.Contains(FInt2(9, 9)));
    EXPECT_FALSE(r.Contains(FInt2(10, 5)));
    EXPECT_FALSE(r.Contains(FInt2(5, -1)));
    EXPECT_TRUE(r.Contains(FInt3(5, 5, 999)));  // z is not looked at

    // Covers 0 to 10 from the far corner, so its minimum 10 lies above its maximum 0 and the plain
    // test cannot succeed. With the flag the stored corner (10, 10) is the included side and (0,
    // 0) the excluded one.
    const FRect inverted(10, 10, -10, -10);
    EXPECT_FALSE(inverted.Contains(FInt3(5, 5, 0)));
    EXPECT_FALSE(inverted.Contains(FInt3(5, 5, 0), false));
    EXPECT_TRUE(inverted.Contains(FInt3(5, 5, 0), true));
    EXPECT_TRUE(inverted.Contains(FInt3(10, 10, 0), true));
    EXPECT_FALSE(inverted.Contains(FInt3(0, 0, 0), true));
    EXPECT_TRUE(r.Contains(FInt3(0, 0, 0), true));
}

TEST(FRectTest, EdgesAndCorners) {
    FRect r = FRect::MinMaxRect(2, 3, 5, 9);
    EXPECT_EQ(r, FRect(2, 3, 3, 6));
    // Setting an edge keeps the opposite one: the right edge stays at 5, so the width grows from 3
    // to 4.
    r.set_xMin(1);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.xMax(), 5);
    r.set_yMin(4);
    EXPECT_EQ(r.height(), 5);
    EXPECT_EQ(r.yMax(), 9);
    r.set_x(0);
    EXPECT_EQ(r.xMax(), 4);  // moved, width kept
    r.set_xMax(8);
    EXPECT_EQ(r.width(), 8);
    r.set_position(FInt2(10, 10));
    EXPECT_EQ(r.max(), FInt2(18, 15));
    // The maximum (18, 15) stays, which leaves a size of 18 - 12 = 6 by 15 - 11 = 4.
    r.set_min(FInt2(12, 11));
    EXPECT_EQ(r, FRect(12, 11, 6, 4));
    r.set_max(FInt2(20, 20));
    EXPECT_EQ(r.size(), FInt2(8, 9));
    r.set_size(FInt2(1, 2));
    EXPECT_EQ(r.size(), FInt2(1, 2));

    EXPECT_EQ(FRect(0, 0, 5, 5).center(), FInt2(2, 2));
    EXPECT_EQ(FRect(0, 0, -5, -5).center(), FInt2(-3, -3));  // shifts round toward -infinity
    FRect c(0, 0, 5, 5);
    // Half of 5 is cut to 2, so the corner goes to 10 - 2 = 8 and center() returns the same point.
    c.set_center(FInt2(10, 10));
    EXPECT_EQ(c, FRect(8, 8, 5, 5));
    EXPECT_EQ(c.center(), FInt2(10, 10));
    c.Set(1, 2, 3, 4);
    EXPECT_EQ(c, FRect(1, 2, 3, 4));
}

TEST(FRectTest, OverlapsIsStrictAndCanOrderFirst) {
    const FRect a(0, 0, 10, 10);
    EXPECT_TRUE(a.Overlaps(FRect(5, 5, 10, 10)));
    EXPECT_FALSE(a.Overlaps(FRect(10, 0, 5, 5)));  // touching edges do not overlap
    const FRect inverted(15, 15, -10, -10);
    EXPECT_FALSE(a.Overlaps(inverted));
    EXPECT_FALSE(a.Overlaps(inverted, false));
    // The flag first orders the edges, turning 15 down to 5 into 5 up to 15, which overlaps 0 to
    // 10.
    EXPECT_TRUE(a.Overlaps(inverted, true));
    EXPECT_EQ(FRect::OrderMinMax(inverted), FRect(5, 5, 10, 10));
    EXPECT_EQ(FRect::OrderMinMax(a), a);
}

TEST(FRectTest, IdentityAndText) {
    EXPECT_TRUE(FRect(1, 2, 3, 4).Equals(FRect(1, 2, 3, 4)));
    EXPECT_NE(FRect(1, 2, 3, 4), FRect(1, 2, 3, 5));
    EXPECT_EQ(FRect(1, 2, 3, 4).GetHashCode(), FRect(1, 2, 3, 4).GetHashCode());
    // Each check leaves one field nonzero to show its shift in the hash: x enters as it is, width
    // shifted left by 2, y right by 2 and height right by 1.
    EXPECT_EQ(FRect(1, 0, 0, 0).GetHashCode(), 1);
    EXPECT_EQ(FRect(0, 0, 1, 0).GetHashCode(), 4);
    EXPECT_EQ(FRect(0, 8, 0, 0).GetHashCode(), 2);
    EXPECT_EQ(FRect(0, 0, 0, 8).GetHashCode(), 4);
    EXPECT_EQ(FRect(0, 0, 10, -5).ToString(), "(x:0.00, y:0.00, width:10.00, height:-5.00)");
    // D3 pads to three digits without counting the sign, and longer numbers stay whole.
    EXPECT_EQ(FRect(7, -3, 1234, 0).ToString("D3"), "(x:007, y:-003, width:1234, height:000)");
    EXPECT_EQ(FRect(7, -3, 1234, 0).ToString(""), "(x:7, y:-3, width:1234, height:0)");
    EXPECT_EQ(FRect(1234567, 0, 255, 0).ToString("N0"), "(x:1,234,567, y:0, width:255, height:0)");
    EXPECT_EQ(FRect(0, 0, 255, 0).ToString("X4"), "(x:0000, y:0000, width:00FF, height:0000)");
    EXPECT_THROW(FRect().ToString("Q"), FormatException);
}

TEST(FLineTest, IsAPlainRecord) {
    // Both fields have the same type, so swapping their order would still compile; the checks
    // below would catch it.
    const FLine line{FInt2(1, 2), FInt2(0, 1000)};
    EXPECT_EQ(line.point, FInt2(1, 2));
    EXPECT_EQ(line.direction, FInt2(0, 1000));
}

}  // namespace
