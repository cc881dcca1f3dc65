/*
 * Pins how FFactor, a fraction kept as a 64-bit numerator and denominator, reads and writes text,
 * calculates, rounds, compares and shortens itself. Results that are fractions go through a helper
 * that looks at the two stored parts, because comparing by value would hide an unexpected
 * reduction. Tests that expect a zero denominator to be reported install a log capture first and
 * then read the entries it gathered. The constants such as pi are writable state shared by the
 * tests, so a test that changes one must put it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "fixedmath/FFactor.h"
#include "fixedmath/FMathErrors.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

using namespace FIXEDMATH;

namespace {

constexpr std::string_view kZeroDen = "FFactor: denominator is zero !";

// Compares the stored parts, not the value: operator== cross-multiplies, so it would accept 1/2
// where 2/4 is expected.
void ExpectParts(const FFactor& f, int64_t nom, int64_t den) {
    EXPECT_EQ(f.nom, nom);
    EXPECT_EQ(f.den, den);
}

TEST(FFactorTest, DeserializeAndParseReadTheThreeForms) {
    CapturedFMathLog log;  // "1:0" reports its denominator
    const struct {
        const char* text;
        int64_t nom, den;
    } cases[] = {
        {"3:4", 3, 4}, {" 3 : 4 ", 3, 4}, {"5", 5, 1},     {" -5 ", -5, 1},
        {"", 0, 1},    {"1:0", 1, 0},     {"3:4:9", 3, 4},
    };
    for (const auto& c : cases) {
        // Starts from 77/77 so that a part left unwritten shows up: "5" has to set the denominator
        // to 1, and empty text has to give 0/1.
        FFactor d(77, 77);
        d.Deserialize(c.text);
        ExpectParts(d, c.nom, c.den);
        ExpectParts(FFactor::Parse(c.text), c.nom, c.den);
    }
}

TEST(FFactorTest, OnlyDeserializeReportsAZeroDenominator) {
    CapturedFMathLog log;
    // Parse yields the same 1/0 as Deserialize but logs nothing, so the single entry counted below
    // must come from Deserialize.
    FFactor::Parse("1:0");
    EXPECT_TRUE(log.entries().empty());
    FFactor f;
    f.Deserialize("1:0");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, FMathLogLevel::Assertion);
    EXPECT_EQ(log.entries()[0].message, kZeroDen);
    ExpectParts(f, 1, 0);
}

TEST(FFactorTest, BadTextFailsAndKeepsWhatWasStored) {
    FFactor f(7, 8);
    EXPECT_THROW(f.Deserialize("abc"), FormatException);
    ExpectParts(f, 7, 8);
    EXPECT_THROW(f.Deserialize("3:x"), FormatException);
    ExpectParts(f, 3, 8);  // the numerator was stored before the denominator failed
    EXPECT_THROW(FFactor::Parse("3:"), FormatException);
    // Twenty digits exceed the int64_t maximum of about 9.22e18, so this is an overflow and not a
    // format error.
    EXPECT_THROW(FFactor::Parse("1:99999999999999999999"), OverflowException);
    EXPECT_THROW(FFactor::Parse("empty"), FormatException);
}

TEST(FFactorTest, SerializeAndToString) {
    // A zero numerator writes the caller's default text, and the denominator 7 is lost.
    EXPECT_EQ(FFactor(0, 7).Serialize("-"), "-");
    EXPECT_EQ(FFactor(-3, 4).Serialize(""), "-3:4");
    EXPECT_EQ(FFactor::pi.Serialize(""), "31416:10000");
    EXPECT_EQ(FFactor::pi.ToString(), "3.1416");
    EXPECT_EQ(FFactor(1, 3).ToString(), "0.3333333");
    EXPECT_EQ(FFactor(-1, 8).ToString(), "-0.125");
}

TEST(FFactorTest, ArithmeticMultipliesOutWithoutReducing) {
    const FFactor half(1, 2);
    ExpectParts(half + FFactor(1, 3), 5, 6);
    ExpectParts(half - FFactor(1, 3), 1, 6);
    // Parts are multiplied straight through: 1*2 over 2*4 stays 2/8, and the division below gives
    // 1*4 over 2*2, which stays 4/4.
    ExpectParts(half * FFactor(2, 4), 2, 8);
    ExpectParts(half / FFactor(2, 4), 4, 4);
    // An integer counts as n/1, so the sum is (1 + 1*2)/2 = 3/2.
    ExpectParts(half + 1, 3, 2);
    ExpectParts(half - 1, -1, 2);
    ExpectParts(1 - half, 1, 2);
    ExpectParts(FFactor(2, 3) * int64_t{3}, 6, 3);
    ExpectParts(FFactor(2, 3) / int64_t{2}, 2, 6);
    ExpectParts(int64_t{2} / FFactor(2, 3), 6, 2);
    ExpectParts(-FFactor(2, 3), -2, 3);
    ExpectParts(FFactor(3, 4).Inverse(), 4, 3);
    // The raw integer becomes the numerator without the factor of 1000, giving 1500/1 and not 3/2.
    ExpectParts(static_cast<FFactor>(FInt(1500)), 1500, 1);
}

TEST(FFactorTest, ScalingAnIntegerRounds) {
    // 1000 * 31416 / 10000 is 3141.6, which rounds to 3142; dividing by pi gives 318.3 and so 318.
    EXPECT_EQ((FInt(1000) * FFactor::pi).i, 3142);
    EXPECT_EQ((FInt(1000) / FFactor::pi).i, 318);
    EXPECT_EQ((int64_t{1000} * FFactor::pi).i, 3142);
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    EXPECT_EQ((FInt(5) * FFactor(1, 2)).i, 3);
    EXPECT_EQ((FInt(-5) * FFactor(1, 2)).i, -3);
    // Dividing by 0/1 would need a zero divisor; the result is defined as 0.
    EXPECT_EQ((FInt(5) / FFactor(0, 1)).i, 0);
}

TEST(FFactorTest, IntegerConversions) {
    EXPECT_EQ(FFactor(5, 2).roundInt(), 3);
    EXPECT_EQ(FFactor(-5, 2).roundInt(), -3);
    EXPECT_EQ(FFactor(7, -2).roundInt(), -4);
    // integer() cuts toward zero, so -2.5 gives -2 where roundInt() gives -3.
    EXPECT_EQ(FFactor(-5, 2).integer(), -2);
    EXPECT_EQ(FFactor(5, 0).integer(), 0);
    EXPECT_EQ(FFactor(5, 0).roundInt(), 0);
    EXPECT_EQ(static_cast<FInt>(FFactor::pi).i, 3);
    // narrowed to the low 32 bits
    EXPECT_EQ(static_cast<FInt>(FFactor((int64_t{1} << 32) + 5, 1)).i, 5);
    EXPECT_EQ(static_cast<FInt>(FFactor(int64_t{0xFFFFFFFF}, 1)).i, -1);
    // The true quotient, 2^63, does not fit in int64_t, and a plain division would be undefined;
    // the conversion gives 0 instead.
    EXPECT_EQ(FFactor(std::numeric_limits<int64_t>::min(), -1).integer(), 0);
    EXPECT_FLOAT_EQ(FFactor(1, 4).single(), 0.25f);
    EXPECT_DOUBLE_EQ(FFactor(1, 3).d(), 1.0 / 3.0);
}

TEST(FFactorTest, ComparisonsCrossMultiplyAndFollowTheDenominatorSigns) {
    EXPECT_TRUE(FFactor(2, 4) == FFactor(1, 2));
    EXPECT_TRUE(FFactor(2, 4).Equals(FFactor(1, 2)));
    // Both cross products are 0, so fractions with a zero denominator compare equal whatever their
    // numerators.
    EXPECT_TRUE(FFactor(1, 0) == FFactor(7, 0));
    // The cross products are 1*3 = 3 and 1*(-2) = -2; with one negative denominator the order of
    // the products has to be reversed to get -1/2 < 1/3.
    EXPECT_TRUE(FFactor(1, -2) < FFactor(1, 3));
    EXPECT_FALSE(FFactor(1, -2) > FFactor(1, 3));
    EXPECT_TRUE(FFactor(1, 3) > FFactor(1, -2));
    EXPECT_TRUE(FFactor(1, 2) <= FFactor(2, 4));
    EXPECT_TRUE(FFactor(-1, -2) >= FFactor(1, 2));
    EXPECT_TRUE(FFactor(1, -2) < 0);
    EXPECT_TRUE(FFactor(3, 2) > 1);
    EXPECT_TRUE(FFactor(-3, -2) > 1);
    EXPECT_TRUE(FFactor(4, 2) == 2);
    EXPECT_TRUE(2 == FFactor(4, 2));
    EXPECT_TRUE(FFactor(4, 2) != 3);
    EXPECT_TRUE(FFactor(4, 2) <= 2 && FFactor(4, 2) >= 2);
    EXPECT_EQ(FFactor(1, 2).CompareTo(FFactor(1, 3)), 1);
    EXPECT_EQ(FFactor(1, 3).CompareTo(FFactor(1, 2)), -1);
    EXPECT_EQ(FFactor(1, 2).CompareTo(FFactor(3, 6)), 0);
    EXPECT_EQ(FFactor(1, 2).type(), FIXED_NUMBER_TYPE::FFACTOR);
    static_assert(FixedNumber<FFactor>);
}

TEST(FFactorTest, SignTestsReportAZeroDenominator) {
    CapturedFMathLog log;
    EXPECT_TRUE(FFactor(1, 2).IsPositive());
    EXPECT_TRUE(FFactor(-1, -2).IsPositive());
    EXPECT_TRUE(FFactor(1, -2).IsNegative());
    EXPECT_FALSE(FFactor(0, 5).IsPositive());
    EXPECT_FALSE(FFactor(0, 5).IsNegative());
    EXPECT_TRUE(FFactor(0, 5).IsZero());
    // Checked before the zero denominators below, so that valid fractions, a zero numerator
    // included, are shown to log nothing.
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(FFactor(3, 0).IsNegative());  // the assertion is reported, the test goes on
    EXPECT_FALSE(FFactor(3, 0).IsPositive());
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[1].message, kZeroDen);
}

TEST(FFactorTest, StripHalvesWhileBothPartsAreLarge) {
    // Both parts are halved together while both exceed 0xFFFFFF (16777215). In the first row the
    // numerator goes 100000000, 50000000, 25000000, 12500000 and then stops the loop, although the
    // denominator is still large. A part equal to the limit does not count as large. Halving
    // rounds toward minus infinity, so -5 goes -3, -2, -1 until the denominator reaches 12500000.
    const struct {
        int64_t nom, den, nomAfter, denAfter;
    } cases[] = {
        {100000000, 300000000, 12500000, 37500000},
        {5, 100000000, 5, 100000000},
        {0xFFFFFF, 0x7FFFFFFF, 0xFFFFFF, 0x7FFFFFFF},
        {-5, 100000000, -1, 12500000},  // a negative part always counts as large
        // two negative parts end as the mirror of the positive rule
        {-100000000, -300000000, -12500000, -37500000},
        {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min(), -0x800000, -0x800000},
    };
    for (const auto& c : cases) {
        FFactor f(c.nom, c.den);
        f.strip();
        ExpectParts(f, c.nomAfter, c.denAfter);
    }
}

TEST(FFactorTest, StaticsAreWritable) {
    // Other tests read pi, so it is restored below; EXPECT, unlike ASSERT, lets the test run on to
    // that line after a failure.
    const FFactor saved = FFactor::pi;
    FFactor::pi = FFactor(22, 7);
    EXPECT_EQ(FFactor::pi.nom, 22);
    FFactor::pi = saved;
    ExpectParts(FFactor::zero, 0, 1);
    ExpectParts(FFactor::one, 1, 1);
    ExpectParts(FFactor::twoPi, 62832, 10000);
    ExpectParts(FFactor(), 0, 1);
}

}  // namespace
