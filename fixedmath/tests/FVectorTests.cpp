/*
 * Checks the integer vectors FInt3 and FInt2, whose components count thousandths, so 1500 converts
 * to the float 1.5. The expected values are exact because the operations round differently:
 * integer divisions and FFactor products go to the nearest with halves away from zero,
 * floating-point products take halves to even, and DivBy2 takes the floor. The tests share no
 * fixture, but FInt2::zero is a writable static, so a test that changes it has to put it back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "fixedmath/FInt2.h"
#include "fixedmath/FInt3.h"
#include "fixedmath/FMathErrors.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

using namespace FIXEDMATH;

namespace {

struct Vec3 {  // stands in for the engine's float vector
    float x, y, z;
};
struct Vec2 {
    float x, y;
};

// Dot returns the raw sum of products, so two vectors of length 1000 give 1000 * 1000 and the
// scale is in the result twice. Cross divides by 1000 to stay in vector units: for right and
// forward, y is 0 * 0 - 1000 * 1000, which becomes -1000.
TEST(FInt3Test, ProductsDoNotRescaleExceptCross) {
    EXPECT_EQ(FInt3::Dot(FInt3::right, FInt3::right), 1000000);
    EXPECT_EQ(FInt3::DotXZ(FInt3(1, 7, 2), FInt3(3, 9, 4)), 11);
    EXPECT_EQ(FInt3::Cross(FInt3::right, FInt3::forward), FInt3(0, -1000, 0));
    // Before the division by 1000 the z products here are 600, 500 and -500, so 0.6 and 0.5 go to
    // 1 and -0.5 goes to -1.
    EXPECT_EQ(FInt3::Cross(FInt3(1, 0, 0), FInt3(0, 600, 0)), FInt3(0, 0, 1));
    EXPECT_EQ(FInt3::Cross(FInt3(1, 0, 0), FInt3(0, 500, 0)), FInt3(0, 0, 1));
    EXPECT_EQ(FInt3::Cross(FInt3(1, 0, 0), FInt3(0, -500, 0)), FInt3(0, 0, -1));
    EXPECT_EQ(FInt3(1, 2, 3) * 2, FInt3(2, 4, 6));
    // An FInt factor is applied raw: FInt(1000) enlarges the vector a thousandfold instead of
    // acting as 1.
    EXPECT_EQ(FInt3(1, 2, 3) * FInt(1000), FInt3(1000, 2000, 3000));
    EXPECT_EQ(FInt3(1, 2, 3) * FInt3(4, 5, 6), FInt3(4, 10, 18));
    EXPECT_EQ(FInt3(1000, -1000, 7) * FFactor(1, 3), FInt3(333, -333, 2));
    // Dividing by 3/1 has to match multiplying by 1/3: 7 / 3 = 2.33 ends at 2 both ways.
    EXPECT_EQ(FInt3(1000, -1000, 7) / FFactor(3, 1), FInt3(333, -333, 2));
}

TEST(FInt3Test, DivisionsRound) {
    EXPECT_EQ(FInt3(7, -7, 5) / 2, FInt3(4, -4, 3));
    EXPECT_EQ(FInt3(7, -7, 5) / int64_t{2}, FInt3(4, -4, 3));
    // A zero divisor yields zero in each component instead of trapping.
    EXPECT_EQ(FInt3(7, -7, 5) / 0, FInt3(0, 0, 0));
    FInt3 v(7, -7, 5);
    // DivBy2 changes the vector itself and floors, so 3.5 goes to 3 and -3.5 to -4, where / 2
    // above gives 4 and -4.
    EXPECT_EQ(v.DivBy2(), FInt3(3, -4, 2));
    EXPECT_EQ(v, FInt3(3, -4, 2));
}

TEST(FInt3Test, FloatProductsRoundHalfToEvenInTheirPrecision) {
    // The exact products are 1.5, 2.5 and -1.5. The middle one tells the rules apart: half to even
    // gives 2, the integer division gives 3.
    EXPECT_EQ(FInt3(3, 5, -3) * 0.5f, FInt3(2, 2, -2));
    EXPECT_EQ(FInt3(3, 5, -3) / 2.0f, FInt3(2, 2, -2));
    EXPECT_EQ(FInt3(3, 5, -3) * 0.5, FInt3(2, 2, -2));
    EXPECT_EQ(FInt3(3, 5, -3) / 2.0, FInt3(2, 2, -2));
    EXPECT_EQ(FInt3(1000, 1000, 1000) * (Vec3{0.5f, 1.5f, -2.0f}), FInt3(500, 1500, -2000));
    // single precision: 16777217 is not a float, it becomes 16777216 before the product
    EXPECT_EQ(FInt3(16777217, 0, 0) * 1.0f, FInt3(16777216, 0, 0));
    EXPECT_EQ(FInt3(16777217, 0, 0) * 1.0, FInt3(16777217, 0, 0));
    // 1 / 0.0f is infinity, which saturates at the largest int64_t, while 0 / 0.0f is NaN and
    // becomes 0.
    EXPECT_EQ(FInt3(1, 0, 0) / 0.0f, FInt3(std::numeric_limits<int64_t>::max(), 0, 0));
}

TEST(FInt3Test, EngineVectorConversions) {
    EXPECT_EQ(FInt3(Vec3{1.5f, -1.2345f, 1.0005f}), FInt3(1500, -1234, 1000));
    const Vec3 v = FInt3(1500, -2000, 0).vec3<Vec3>();
    // 0.001f is slightly more than a thousandth, so 1500 * 0.001f rounds to the next float above
    // 1.5. For -2000 the floats lie further apart and the same error vanishes.
    EXPECT_EQ(v.x, 1.5000001192092896f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(static_cast<Vec3>(FInt3(3, 0, 0)).x, 3.0f * 0.001f);
    EXPECT_EQ(FInt2(Vec2{0.0025f, 2.0f}), FInt2(2, 2000));
    EXPECT_EQ(FInt2(250, 0).vec2<Vec2>().x, 0.25f);
}

TEST(FInt3Test, Magnitudes) {
    const FInt3 v(3000, 4000, 0);
    EXPECT_EQ(v.magnitude(), 5000);
    EXPECT_EQ(v.costMagnitude(), 5000);
    // The 2D forms leave y out: 3 * 3 + 4 * 4 = 25, root 5, whatever the 100 in the middle.
    EXPECT_EQ(FInt3(3, 100, 4).magnitude2D(), 5);
    EXPECT_EQ(v.sqrMagnitudeLong(), 25000000);
    EXPECT_EQ(FInt3(3, 100, 4).sqrMagnitudeLong2D(), 25);
    EXPECT_EQ(FInt3(5, 0, 5).XZSqrMagnitude(FInt3(2, 9, 1)), 25);
    EXPECT_EQ(v.sqrMagnitude(), 25000000.0);
    EXPECT_EQ(v.safeMagnitude(), 5000.0f);
    EXPECT_EQ(v.worldMagnitude(), 5000.0f * 0.001f);
    // This square is in world units, 5.0 * 5.0, whereas sqrMagnitude above is in raw units and a
    // million times larger.
    EXPECT_FLOAT_EQ(v.safeSqrMagnitude(), 25.0f);
}

TEST(FInt3Test, NormalizeTo) {
    FInt3 v(3, 0, 4);
    // The length is 5, so 3 * 1000 / 5 = 600 and 4 * 1000 / 5 = 800. This form leaves v alone;
    // NormalizeTo below stores the result in v as well.
    EXPECT_EQ(v.NormalizeToNoModify(1000), FInt3(600, 0, 800));
    EXPECT_EQ(v, FInt3(3, 0, 4));
    EXPECT_EQ(v.NormalizeTo(1000), FInt3(600, 0, 800));
    EXPECT_EQ(v, FInt3(600, 0, 800));
    FInt3 zero;
    EXPECT_EQ(zero.NormalizeTo(1000), FInt3::zero);
    // The components enter the root times 100, which gives 3 * 100 * 100 = 30000. Then 100 * 1000
    // / 173 = 578.03, slightly above the exact 577.35, so the result may be longer than asked for.
    EXPECT_EQ(FInt3(1, 1, 1).NormalizeToNoModify(1000), FInt3(578, 578, 578));  // root 173 of 30000, floored
    EXPECT_EQ(FInt3(-5, 0, 0).NormalizeToNoModify(3), FInt3(-3, 0, 0));
}

TEST(FInt3Test, MoveTowards) {
    EXPECT_EQ(FInt3::MoveTowards(FInt3::zero, FInt3(0, 0, 10), 3), FInt3(0, 0, 3));
    // A step longer than the remaining distance, or equal to it, lands on the target and does not
    // overshoot.
    EXPECT_EQ(FInt3::MoveTowards(FInt3::zero, FInt3(0, 0, 10), 20), FInt3(0, 0, 10));
    EXPECT_EQ(FInt3::MoveTowards(FInt3::zero, FInt3(0, 0, 10), 10), FInt3(0, 0, 10));
}

TEST(FInt3Test, RotateYTurnsTheHorizontalDirection) {
    EXPECT_EQ(FInt3::forward.RotateY(90), FInt3(1000, 0, 0));
    EXPECT_EQ(FInt3::forward.RotateY(-90), FInt3(-1000, 0, 0));
    EXPECT_EQ(FInt3::forward.RotateY(180), FInt3(0, 0, -1000));
    // The turn drops y and returns a direction of length 1000, so even an angle of 0 changes a
    // vector that is not already flat and of that length.
    EXPECT_EQ(FInt3(0, 500, 2000).RotateY(0), FInt3(0, 0, 1000));
    // A plain integer angle is in degrees, an FFactor angle in radians.
    EXPECT_EQ(FInt3::forward.RotateY(FFactor::pi / int64_t{2}), FInt3(1000, 0, 0));
    const FInt3 r = FInt3::forward.RotateY(30);
    EXPECT_EQ(r, FInt3(500, 0, 866));
}

TEST(FInt3Test, Angles) {
    // A zero vector has no direction; the result is then pi, not 0.
    EXPECT_EQ(FInt3::Angle(FInt3::zero, FInt3::right), static_cast<float>(std::acos(-1.0)));
    EXPECT_FLOAT_EQ(FInt3::Angle(FInt3::right, FInt3::up), static_cast<float>(std::acos(0.0)));
    EXPECT_EQ(FInt3::Angle(FInt3::right, FInt3::right), 0.0f);
    // The numerator counts ten-thousandths of a radian: pi / 2 is 15708 and pi is 31416.
    EXPECT_EQ(FInt3::AngleInt(FInt3::right, FInt3::forward).nom, 15708);
    EXPECT_EQ(FInt3::AngleInt(FInt3::right, -FInt3::right).nom, 31416);

    // The angle runs from the first vector to the second, turning x towards z, within one full
    // turn. RotateY turns the other way: its 90 degrees carry forward to right, which counts as
    // 270 here.
    EXPECT_EQ(FInt3::RotationAngleXZ2D(FInt3::forward, FInt3::right), 270);
    EXPECT_EQ(FInt3::RotationAngleXZ2D(FInt3::right, FInt3::forward), 90);
    EXPECT_EQ(FInt3::RotationAngleXZ2D(FInt3::forward, FInt3::forward), 0);
    EXPECT_EQ(FInt3::RotationAngleXZ2D(FInt3(0, 500, 2000), FInt3::right), 270);
    const FFactor rad = FInt3::RotationAngleXZ2DRadians(FInt3::forward, FInt3::right);
    // Angles past half a turn are formed as two pi minus the smaller angle, and the fraction is
    // not reduced: both denominators of 10000 are multiplied, giving 471240000 / 100000000 =
    // 4.7124. The quarter turn below needs no subtraction and keeps 10000.
    EXPECT_EQ(rad.nom, 62832LL * 10000 - 15708LL * 10000);
    EXPECT_EQ(rad.den, 10000LL * 10000);
    const FFactor quarter = FInt3::RotationAngleXZ2DRadians(FInt3::right, FInt3::forward);
    EXPECT_EQ(quarter.nom, 15708);
    EXPECT_EQ(quarter.den, 10000);
}

TEST(FInt3Test, Lerp) {
    EXPECT_EQ(FInt3::Lerp(FInt3::zero, FInt3(1, 3, -3), FFactor(1, 2)), FInt3(1, 2, -2));
    EXPECT_EQ(FInt3::Lerp(FInt3::zero, FInt3(1, 3, -3), 0.5f), FInt3(0, 2, -2));
    // Each end is weighted and rounded by itself before the sum. For x that is 10 * 0.75 = 7.5,
    // rounded to 8, plus 20 * 0.25 = 5, so 13; rounding the exact 12.5 once to even would give 12.
    EXPECT_EQ(FInt3::Lerp(FInt3(10, 10, 10), FInt3(20, 0, 10), 0.25f),
              FInt3(13, 8, 10));  // 7.5 -> 8, 2.5 -> 2
}

TEST(FInt3Test, SmallHelpersAndWrapping) {
    FInt3 v(1, 2, 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 3);
    // Indexes other than 0 and 1, here 5 and -1, reach z instead of failing.
    v[5] = 9;
    EXPECT_EQ(v.z, 9);
    EXPECT_EQ(v[-1], 9);
    EXPECT_EQ(FInt3(-1, 2, -3).abs(), FInt3(1, 2, 3));
    // The horizontal part is turned by a right angle and y is kept: 1 * 3 + 3 * -1 = 0.
    EXPECT_EQ(FInt3(1, 2, 3).Normal2D(), FInt3(3, 2, -1));
    EXPECT_EQ(FInt3(1, 2, 3).xz(), FInt2(1, 3));
    EXPECT_TRUE(FInt3(1, 2, 3).IsEqualXZ(FInt3(1, 7, 3)));
    // The smallest int64_t has no positive counterpart, so abs and negation return it unchanged,
    // and adding 1 to the largest value wraps round to it.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(FInt3(kMin, 0, 0).abs().x, kMin);
    EXPECT_EQ((-FInt3(kMin, 1, 0)).x, kMin);
    EXPECT_EQ((FInt3(std::numeric_limits<int64_t>::max(), 0, 0) + FInt3(1, 0, 0)).x, kMin);
    EXPECT_EQ(FInt3::half, FInt3(500, 500, 500));
    EXPECT_EQ(FInt3::one, FInt3(1000, 1000, 1000));
}

TEST(FInt3Test, TextForms) {
    // The argument is the text to write for the zero vector; other vectors are written as raw
    // components between bars.
    EXPECT_EQ(FInt3::zero.Serialize("-"), "-");
    EXPECT_EQ(FInt3(1, -2, 3).Serialize(""), "1|-2|3");
    // ToString shows thousandths as decimals, so unlike Serialize its output does not carry the
    // raw integers that Deserialize reads.
    EXPECT_EQ(FInt3(1500, -2000, 0).ToString(), "1.5,-2,0");
    EXPECT_EQ(static_cast<std::string>(FInt3(1, 0, 0)), "0.001,0,0");

    FInt3 v(9, 9, 9);
    v.Deserialize(" 1 | -2 | 3 ");
    EXPECT_EQ(v, FInt3(1, -2, 3));
    // Pieces after the third are ignored, but a missing one throws, as below.
    v.Deserialize("4|5|6|7");
    EXPECT_EQ(v, FInt3(4, 5, 6));
    v.Deserialize("");
    EXPECT_EQ(v, FInt3::zero);
    v = FInt3(9, 9, 9);
    EXPECT_THROW(v.Deserialize("1|2"), IndexOutOfRangeException);
    EXPECT_EQ(v, FInt3(1, 2, 9));  // x and y were stored before the missing piece
    EXPECT_THROW(v.Deserialize("1|x|3"), FormatException);
    // Only Parse knows the word "empty"; Deserialize treats it as a malformed number.
    EXPECT_THROW(v.Deserialize("empty"), FormatException);
    EXPECT_EQ(FInt3::Parse("empty"), FInt3::zero);
    EXPECT_EQ(FInt3::Parse(""), FInt3::zero);
    EXPECT_EQ(FInt3::Parse("7|8|9"), FInt3(7, 8, 9));
}

TEST(FInt2Test, GeometryHelpers) {
    EXPECT_EQ(FInt2(3, 4).sqrMagnitude(), 25);
    EXPECT_EQ(FInt2(3, 4).magnitude(), 5);
    EXPECT_EQ(FInt2::Dot(FInt2(1, 2), FInt2(3, 4)), 11);
    EXPECT_EQ(FInt2::Det(FInt2(1, 0), FInt2(0, 1)), 1);
    EXPECT_EQ(FInt2::Distance(FInt2(1, 1), FInt2(4, 5)), 5);
    EXPECT_EQ(FInt2::Min(FInt2(1, 5), FInt2(3, 2)), FInt2(1, 2));
    EXPECT_EQ(FInt2::Max(FInt2(1, 5), FInt2(3, 2)), FInt2(3, 5));
    EXPECT_EQ(FInt2::FromInt3XZ(FInt3(1, 2, 3)), FInt2(1, 3));
    EXPECT_EQ(FInt2::ToInt3XZ(FInt2(1, 3)), FInt3(1, 0, 3));
    EXPECT_EQ(FInt2(1, -2) * 3, FInt2(3, -6));
    // -7 / 2 = -3.5 goes away from zero to -4, as in FInt3.
    EXPECT_EQ(FInt2(1000, -7) * FFactor(1, 2), FInt2(500, -4));
    EXPECT_EQ(FInt2(1000, -7) / FFactor(2, 1), FInt2(500, -4));
    EXPECT_EQ(-FInt2(1, -2), FInt2(-1, 2));
}

TEST(FInt2Test, NormalizeClampAndRotate) {
    FInt2 v(0, 5);
    EXPECT_EQ(v.normalized(), FInt2(0, 1000));
    EXPECT_EQ(v, FInt2(0, 5));
    v.Normalize();
    EXPECT_EQ(v, FInt2(0, 1000));
    FInt2 z;
    z.Normalize();
    EXPECT_EQ(z, FInt2(0, 0));
    // The length is 5000, so the vector shrinks by 1000 / 5000; the next one, of length 500, is
    // within the limit and stays as it is.
    EXPECT_EQ(FInt2::ClampMagnitude(FInt2(3000, 4000), 1000), FInt2(600, 800));
    EXPECT_EQ(FInt2::ClampMagnitude(FInt2(300, 400), 1000), FInt2(300, 400));
    EXPECT_EQ(FInt2::RotatePoint(FInt2(1000, 0), FInt2(0, 0), 90), FInt2(0, 1000));
    // The point is turned relative to its pivot: the offset (1, 0) becomes (0, 1), and adding the
    // pivot gives (10, 11).
    EXPECT_EQ(FInt2::RotatePoint(FInt2(11, 10), FInt2(10, 10), 90), FInt2(10, 11));
    EXPECT_EQ(FInt2::RotatePoint(FInt2(1000, 0), FInt2(0, 0), FFactor::pi), FInt2(-1000, 0));
}

TEST(FInt2Test, TextFormsAndWritableStatics) {
    EXPECT_EQ(FInt2(0, 0).Serialize("e"), "e");
    EXPECT_EQ(FInt2(5, -6).Serialize(""), "5|-6");
    EXPECT_EQ(FInt2(1500, 250).ToString(), "(1.5, 0.25)");
    FInt2 v(1, 1);
    v.Deserialize(" 3 |4");
    EXPECT_EQ(v, FInt2(3, 4));
    EXPECT_THROW(v.Deserialize("8"), IndexOutOfRangeException);
    EXPECT_EQ(v, FInt2(8, 4));
    EXPECT_EQ(FInt2::UVinvaild, FInt2(-1, -1));

    // The copy has to be taken before the assignment, or the original value would be lost to later
    // tests. EXPECT_EQ does not leave the test when it fails, so the restoring line still runs.
    const FInt2 saved = FInt2::zero;
    FInt2::zero = FInt2(5, 5);
    EXPECT_EQ(FInt2::Parse("empty"), FInt2(5, 5));  // the current value of zero
    FInt2::zero = saved;
    EXPECT_EQ(FInt2::Parse(""), FInt2(0, 0));
}

}  // namespace
