/*
 * Pins FInt, a 64-bit integer that counts thousandths when it is converted to or from floating
 * point. Integers enter and leave without scaling, while floats are multiplied by 1000 and
 * rounded. The tests cover both kinds of conversion, then rounding division, wrapping arithmetic,
 * clamping, comparison and text. Expected values are mostly raw counts read from the field i, so a
 * change of scale or rounding shows directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "fixedmath/FInt.h"
#include "fixedmath/FMathErrors.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

using namespace FIXEDMATH;

namespace {

// The two ends of the raw range; kMin has no positive counterpart, so negating it wraps back to
// kMin.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The product has to be rounded to single precision before the half is judged. 0.0005f is slightly
// above 0.0005, yet its single-precision product is exactly 0.5 and goes to the even 0; a double
// product would stay above 0.5 and give 1.
TEST(FIntTest, FloatToRawRoundsTheSinglePrecisionProductHalfToEven) {
    const struct {
        float f;
        int64_t raw;
    } cases[] = {
        {1.5f, 1500},   {0.0005f, 0},      {0.0015f, 2},        {0.0025f, 2},    {0.0035f, 4},
        {-0.0025f, -2}, {-1.2345f, -1234}, {123.4565f, 123456}, {1.0005f, 1000}, {-1.5f, -1500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FInt(c.f).i, c.raw) << c.f;
        EXPECT_EQ(static_cast<FInt>(c.f).i, c.raw) << c.f;
    }
}

TEST(FIntTest, IntegersConvertUnscaled) {
    FInt a = 3;
    // The unsigned value is widened without a sign, so it stays 4294967295 and does not become -1.
    FInt b = static_cast<uint32_t>(0xFFFFFFFFu);
    FInt c = int64_t{-7};
    EXPECT_EQ(a.i, 3);
    EXPECT_EQ(b.i, 0xFFFFFFFFLL);
    EXPECT_EQ(c.i, -7);
    EXPECT_FLOAT_EQ(a.scalar(), 0.003f);
    EXPECT_EQ(FInt::one.i, 1);
    EXPECT_EQ(FInt::zero.i, 0);
    EXPECT_EQ(static_cast<uint32_t>(FInt(int64_t{0x100000005})), 5u);
    EXPECT_EQ(static_cast<int64_t>(FInt(-9)), -9);
}

TEST(FIntTest, ScalarMultipliesBySinglePrecisionThousandth) {
    // 0.001f is slightly more than a thousandth, so the product lands just above 1.5. Dividing by
    // 1000 would give a different float.
    EXPECT_EQ(FInt(1500).scalar(), 1.5000001192092896f);
    EXPECT_NE(FInt(1500).scalar(), 1.5f);
    EXPECT_EQ(static_cast<float>(FInt(1500)), FInt(1500).scalar());
    EXPECT_EQ(FInt(1500).scalarDouble(), 1.5);
}

TEST(FIntTest, DivisionRoundsHalfAwayFromZeroAndNeverTraps) {
    // Half the divisor is added with the sign of the quotient before a truncating division: (7 +
    // 1) / 2 = 4 and (4 + 1) / 3 = 1. For kMin / 2 that step computes kMin - 1, which wraps to
    // kMax. A zero divisor gives 0, and kMin / -1 wraps to kMin.
    const struct {
        int64_t a, b, q;
    } cases[] = {
        {7, 2, 4},
        {-7, 2, -4},
        {7, -2, -4},
        {-7, -2, 4},
        {5, 3, 2},
        {4, 3, 1},
        {1, -3, 0},
        {5, 0, 0},
        {kMin, 0, 0},
        {kMin, -1, kMin},
        {kMax, -1, -kMax},
        {kMin, 1, kMin},
        {kMin, 2, kMax / 2},  // the rounding sum wraps like every other
                              // sum
        {kMax, 2, kMin / 2},
    };
    for (const auto& c : cases) EXPECT_EQ((FInt(c.a) / FInt(c.b)).i, c.q) << c.a << " / " << c.b;
}

TEST(FIntTest, ArithmeticDoesNotRescaleAndWraps) {
    // The raw values are simply multiplied: 1.5 times 2.0 gives 3000000, and the caller has to
    // divide by 1000 to get back to thousandths.
    EXPECT_EQ((FInt(1500) * FInt(2000)).i, 3000000);
    EXPECT_EQ((FInt(kMax) + FInt(1)).i, kMin);
    EXPECT_EQ((FInt(kMin) - FInt(1)).i, kMax);
    EXPECT_EQ((-FInt(kMin)).i, kMin);
    EXPECT_EQ((FInt(kMax) * FInt(2)).i, -2);
    FInt v = 10;
    v += 5;
    v *= 2;
    v /= 4;
    EXPECT_EQ(v.i, 8);  // 30 / 4 = 7.5 rounds to 8
}

TEST(FIntTest, ClampTestsTheLowerBoundFirst) {
    EXPECT_EQ(FInt(7).Clamp(-5, 5).i, 5);
    EXPECT_EQ(FInt(-7).Clamp(-5, 5).i, -5);
    EXPECT_EQ(FInt(3).Clamp(-5, 5).i, 3);
    // With reversed bounds the order of the tests decides: 0 is below 5 and gives 5, while 6
    // passes the lower test, exceeds -5 and gives -5.
    EXPECT_EQ(FInt(0).Clamp(5, -5).i, 5);
    EXPECT_EQ(FInt(6).Clamp(5, -5).i, -5);
}

TEST(FIntTest, ComparisonAndIdentity) {
    EXPECT_EQ(FInt(-1).CompareTo(FInt(1)), -1);
    EXPECT_EQ(FInt(1).CompareTo(FInt(1)), 0);
    EXPECT_EQ(FInt(2).CompareTo(FInt(1)), 1);
    EXPECT_TRUE(FInt(-1) < 0);
    EXPECT_TRUE(FInt(3) == 3);
    EXPECT_EQ(FInt::Min(FInt(-2), FInt(4)).i, -2);
    EXPECT_EQ(FInt::Max(FInt(-2), FInt(4)).i, 4);
    EXPECT_EQ(FInt(1).GetHashCode(), 1);
    // The hash is the exclusive or of the two 32-bit halves; for -1 they are equal and cancel to
    // 0.
    EXPECT_EQ(FInt(-1).GetHashCode(), 0);
    EXPECT_EQ(FInt(int64_t{1} << 32).GetHashCode(), 1);
    EXPECT_EQ(FInt(0).type(), FIXED_NUMBER_TYPE::FINT);
    static_assert(FixedNumber<FInt>);
}

TEST(FIntTest, TextForms) {
    EXPECT_EQ(FInt(0).Serialize(""), "");
    EXPECT_EQ(FInt(0).Serialize("none"), "none");
    EXPECT_EQ(FInt(-20).Serialize(""), "-20");
    EXPECT_EQ(FInt(1500).ToString(), "1500");

    FInt v = 99;
    v.Deserialize("");
    EXPECT_EQ(v.i, 0);
    v.Deserialize(" 42 ");
    EXPECT_EQ(v.i, 42);
    v.Deserialize("+7");
    EXPECT_EQ(v.i, 7);
    // The magnitude 2^63 is one more than kMax, so the parser cannot read it as a positive int64_t
    // and negate it afterwards.
    v.Deserialize("-9223372036854775808");
    EXPECT_EQ(v.i, kMin);

    // A known value, to show after the three failures that none of them stored anything.
    v = 5;
    EXPECT_THROW(v.Deserialize("1.5"), FormatException);
    EXPECT_THROW(v.Deserialize("- 7"), FormatException);
    EXPECT_THROW(v.Deserialize("9223372036854775808"), OverflowException);
    EXPECT_EQ(v.i, 5);
}

}  // namespace
