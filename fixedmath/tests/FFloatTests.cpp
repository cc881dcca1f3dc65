/*
 * Pins FFloat, a number made of a mantissa ui, a power of 1000 in exp and a sign in symbol, so
 * that 1500 with exponent -1 means 1.5. The tests go from construction and arithmetic through
 * comparison to conversions and text. Construction and arithmetic are checked field by field,
 * since one value can be stored in several ways and digits may be dropped on the way. The
 * conversions check where digits are cut, where integers wrap and what extreme exponents give.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "fixedmath/FFloat.h"
#include "fixedmath/FMathErrors.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

using namespace FIXEDMATH;

namespace {

// Compares the representation: operator== treats 1500 with exponent -1 and 1500000 with exponent
// -2 as equal, so it could not show which form was stored.
void ExpectFields(const FFloat& f, int64_t ui, int32_t exp, int32_t symbol) {
    EXPECT_EQ(f.ui, ui);
    EXPECT_EQ(f.exp, exp);
    EXPECT_EQ(f.symbol, symbol);
}

TEST(FFloatTest, Construction) {
    // A mantissa of 1000000 or more loses three digits at a time: 1234567890 becomes 1234567, then
    // 1234 with exponent 2. FromInteger below keeps the full mantissa.
    ExpectFields(FFloat(1234567890), 1234, 2, 1);
    ExpectFields(FFloat(999999), 999999, 0, 1);
    ExpectFields(FFloat(-5), 5, 0, -1);
    ExpectFields(FFloat::FromInteger(1000000000), 1000000000, 0, 1);
    ExpectFields(FFloat(int64_t{-7}, 3), 7, 3, -1);
    // An FInt counts thousandths, so its raw value becomes the mantissa with exponent -1.
    ExpectFields(FFloat(FInt(-1500)), 1500, -1, -1);
    ExpectFields(FFloat(FFactor(1, 3)), 333333, -2, 1);
    ExpectFields(FFloat(FFactor(-3, 2)), 1500, -1, -1);
    ExpectFields(FFloat::zero(), 0, 0, 1);
    ExpectFields(FFloat::one(), 1, 0, 1);
}

TEST(FFloatTest, Arithmetic) {
    ExpectFields(FFloat(1) / FFloat(3), 333333, -2, 1);
    ExpectFields(FFloat(2) * FFloat(3), 6, 0, 1);
    ExpectFields(FFloat(1500, -1) + FFloat(2250, -1), 3750, -1, 1);
    // The sum 1000000 reaches the limit and is cut to 1000, which raises the exponent from -1 to
    // 0.
    ExpectFields(FFloat(999999, -1) + FFloat(1, -1), 1000, 0, 1);
    // At the larger operand's scale, 1000 with exponent 2, the 1 is too small to leave a digit, so
    // the result is -1000000000 exactly.
    ExpectFields(FFloat(1) - FFloat(1000000000), 1000, 2, -1);
    ExpectFields(FFloat(1000000000) - FFloat(1), 1000, 2, 1);
    ExpectFields(FFloat::zero() + FFloat(1, -2), 0, -1, 1);  // too small to reach zero's last digit
    ExpectFields(FFloat(3000, -1) - FFloat(3000, -1), 0, -1, 1);
    // The difference comes out in thousandths, as 3000 with exponent -1 and not as 3 with exponent
    // 0.
    ExpectFields(FFloat(2) - FFloat(5), 3000, -1, -1);
    ExpectFields(-FFloat(2), 2, 0, -1);
    ExpectFields(FFloat(-2) * FFloat(1500, -1), 3000, -1, -1);
    // A zero divisor gives a zero mantissa instead of trapping.
    ExpectFields(FFloat(1) / FFloat(0, 0, 1), 0, -3, 1);
}

TEST(FFloatTest, ComparisonsGoThroughTheDifference) {
    EXPECT_TRUE(FFloat(1) < FFloat(1000000000));
    EXPECT_TRUE(FFloat(1000000000) > FFloat(1));
    EXPECT_TRUE(FFloat(1500, -1) == FFloat(1500000, -2));
    EXPECT_TRUE(FFloat(1500, -1) <= FFloat(1500, -1));
    EXPECT_TRUE(FFloat(-1) >= FFloat(-2));
    EXPECT_FALSE(FFloat(1) == FFloat(2));
    EXPECT_EQ(FFloat(1).CompareTo(FFloat(2)), -1);
    EXPECT_EQ(FFloat(2).CompareTo(FFloat(1)), 1);
    EXPECT_EQ(FFloat(2).CompareTo(FFloat(2000, -1)), 0);
    ExpectFields(FFloat::Min(FFloat(1), FFloat(2)), 1, 0, 1);
    ExpectFields(FFloat::Max(FFloat(1), FFloat(2)), 2, 0, 1);
    EXPECT_TRUE(FFloat(7).Equals(FFloat(7000, -1)));
    EXPECT_EQ(FFloat(1).type(), FIXED_NUMBER_TYPE::FFLOAT);
    static_assert(FixedNumber<FFloat>);
}

TEST(FFloatTest, ConversionToFIntKeepsTheThousandths) {
    const struct {
        FFloat f;
        int64_t raw;
    } cases[] = {
        {FFloat(1500, -1), 1500},  // 1.5 is 1500 thousandths
        {FFloat(-1500, -1), -1500},   {FFloat(1500, -2), 1}, {FFloat(-1500, -2), -1},
        {FFloat(1500, -3), 0},        {FFloat(2), 2000},     {FFloat(5, 1), 5000000},
        {FFloat(FInt(-1234)), -1234},  // round trip of a scalar
    };
    for (const auto& c : cases) EXPECT_EQ(static_cast<FInt>(c.f).i, c.raw) << c.f.ToString();
}

TEST(FFloatTest, OtherConversions) {
    const auto ratio = [](const FFloat& f) {
        const auto r = static_cast<FFactor>(f);
        return std::pair{r.nom, r.den};
    };
    EXPECT_EQ(ratio(FFloat(1500, -1)), std::pair(int64_t{1500}, int64_t{1000}));
    EXPECT_EQ(ratio(FFloat(-1500, -1)), std::pair(int64_t{-1500}, int64_t{1000}));
    EXPECT_EQ(ratio(FFloat(5, 1)), std::pair(int64_t{5000}, int64_t{1}));
    // 1000^6 = 10^18 is the largest power of 1000 that fits in int64_t. With exponent -7 the
    // remaining step is taken from the numerator instead, so 123456 becomes 123.
    EXPECT_EQ(ratio(FFloat(7, -6)), std::pair(int64_t{7}, int64_t{1000000000000000000}));
    EXPECT_EQ(ratio(FFloat(123456, -7)),
              std::pair(int64_t{123}, int64_t{1000000000000000000}));  // cut, not overflowed

    EXPECT_EQ(static_cast<int64_t>(FFloat(int64_t{-5}, 1)), -5000);
    EXPECT_EQ(static_cast<int64_t>(FFloat(int64_t{1999}, -1)), 1);
    EXPECT_EQ(static_cast<int64_t>(FFloat(int64_t{-1999}, -1)), -1);
    EXPECT_EQ(static_cast<int32_t>(FFloat(int64_t{-5}, 1)), -5000);
    // Narrowing keeps the low 32 bits, so the set bit 32 disappears and 3 remains.
    EXPECT_EQ(static_cast<int32_t>(FFloat(int64_t{1} << 32 | 3, 0)), 3);
    EXPECT_EQ(FFloat(int64_t{-7}, 2).base_i(), -7);
    // Restates the mantissa for the requested exponent: 15 at -1 is 15000 at -2, while -15 at 1
    // would be -0.015 at 2 and is cut to 0.
    EXPECT_EQ(FFloat(int64_t{15}, -1).GetExpectBase(-2), 15000);
    EXPECT_EQ(FFloat(int64_t{-15}, 1).GetExpectBase(2), 0);

    const FFloat f(1500, -1);
    EXPECT_EQ(f.raw(), 1.5);
    EXPECT_EQ(f.raw(), 1.5);
    EXPECT_EQ(FFloat(int64_t{-2}, 2).raw(), -2000000.0);

    // Huge exponents finish at once: the wrapped product reaches 0, the double overflows.
    const FFloat huge(5, std::numeric_limits<int32_t>::max(), 1);
    // Every factor of 1000 contributes 2^3, so after 22 factors the product is a multiple of 2^64
    // and stays 0.
    EXPECT_EQ(static_cast<int64_t>(huge), 0);
    EXPECT_TRUE(std::isinf(huge.raw()));
    // This exponent cannot be negated in 32 bits, so it needs care of its own; the double
    // underflows to 0.
    EXPECT_EQ(FFloat(5, std::numeric_limits<int32_t>::min(), 1).raw(), 0.0);
    EXPECT_EQ(static_cast<FInt>(huge).i, 0);
}

TEST(FFloatTest, TextForms) {
    EXPECT_EQ(FFloat(1500, -1).ToString(), "1500+e-1");
    EXPECT_EQ(FFloat(1500, -1).Serialize("unused"), "1500^-1");
    // Unlike FFactor and FInt, zero is written out and the default text is not used.
    EXPECT_EQ(FFloat::zero().Serialize("unused"), "0^0");
    EXPECT_EQ(FFloat(int64_t{-7}, 2).Serialize(""), "-7^2");

    // Starts from nonzero fields so that the empty text further down has something to reset.
    FFloat f(1, 1, 1);
    f.Deserialize("1500^-1");
    ExpectFields(f, 1500, -1, 1);
    f.Deserialize("-7^2");
    ExpectFields(f, 7, 2, -1);
    f.Deserialize(" 5 ^ 0 ");
    ExpectFields(f, 5, 0, 1);
    f.Deserialize("");
    ExpectFields(f, 0, 0, 1);

    // a mantissa beyond 32 bits written by Serialize reads back
    const FFloat big(int64_t{5000000000}, -1);
    f.Deserialize(big.Serialize(""));
    ExpectFields(f, 5000000000, -1, 1);

    // Caught by hand because the message is compared too: it has to end with the rejected text,
    // and its spelling is part of the check.
    for (const char* bad : {"^3", "15"}) {
        try {
            f.Deserialize(bad);
            ADD_FAILURE() << bad;
        } catch (const FormatException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalide FFloat format: ") + bad);
        }
    }
    EXPECT_THROW(f.Deserialize("1^x"), FormatException);
    // The exponent is a 32-bit value, so 3000000000 is out of range even though it is well formed.
    EXPECT_THROW(f.Deserialize("1^3000000000"), OverflowException);
}

}  // namespace
