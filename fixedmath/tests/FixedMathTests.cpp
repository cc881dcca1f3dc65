/*
 * Checks the scalar fixed-point routines: rounding division, interpolation, integer roots, floors
 * and the table-driven trigonometry. Hand-picked edge values come first, then wide sweeps compare
 * the fast routines with a slower reference, such as the bitwise root, std::floor or the long
 * double functions. Angles and trigonometric values are counted in ten-thousandths, so pi is 31416
 * and a sine of one is 10000. The random generators have fixed seeds, so a failing value turns up
 * again on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "fixedmath/FixedMath.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

using namespace FIXEDMATH;
namespace FM = FIXEDMATH::FixedMath;

namespace {

TEST(FixedMathTest, RoundingDivisions) {
    // Quotients go to the nearest integer with halves away from zero: 7 / 2 = 3.5 gives 4, -3.5
    // gives -4, and 1 / -3 = -0.33 gives 0. A zero divisor gives 0. INT32_MIN / -1 does not fit in
    // 32 bits and wraps back to INT32_MIN.
    const struct {
        int32_t a, b, q;
    } cases[] = {
        {7, 2, 4},
        {-7, 2, -4},
        {7, -2, -4},
        {-7, -2, 4},
        {5, 0, 0},
        {5, 3, 2},
        {1, -3, 0},
        {INT32_MIN, -1, INT32_MIN},
        {INT32_MAX, -1, -INT32_MAX},
        {INT32_MIN, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FM::Divide(c.a, c.b), c.q) << c.a << " / " << c.b;
        // With 64-bit arguments INT32_MIN / -1 is simply 2147483648, so the wrapped quotient in
        // the table does not apply.
        if (c.a != INT32_MIN || c.b != -1) {  // in 64 bits that quotient fits
            EXPECT_EQ(FM::Divide(int64_t{c.a}, int64_t{c.b}), int64_t{c.q}) << c.a << " / " << c.b;
        }
    }
    EXPECT_EQ(FM::Divide(std::numeric_limits<int64_t>::min(), int64_t{-1}),
              std::numeric_limits<int64_t>::min());
    // The three-argument form multiplies before it divides: 1000 * 3 / 7 = 428.57, rounded to 429.
    EXPECT_EQ(FM::Divide(FInt(1000), 3, 7).i, 429);
    EXPECT_EQ(FM::Divide(FInt(1000), 3).i, 333);
    // Mixed argument widths must yield the wider type, or a large quotient would be cut to 32
    // bits.
    static_assert(std::is_same_v<decltype(FM::Divide(int64_t{7}, 2)), int64_t>);
}

TEST(FixedMathTest, ClampLerpAndPowersOfTwo) {
    EXPECT_EQ(FM::Clamp(int64_t{9}, 0, 5), 5);
    EXPECT_EQ(FM::Clamp(int64_t{-9}, 0, 5), 0);
    EXPECT_EQ(FM::Clamp(FInt(3), FInt(0), FInt(5)).i, 3);
    EXPECT_EQ(FM::Max(-3, 2), 2);
    // The last two arguments are the numerator and denominator of the weight: 10 * 1 / 3 = 3.33
    // gives 3, and 10 * 2 / 3 = 6.67 gives 7.
    EXPECT_EQ(FM::Lerp(0, 10, 1, 3), 3);
    EXPECT_EQ(FM::Lerp(0, 10, 2, 3), 7);
    EXPECT_EQ(FM::Lerp(int64_t{0}, int64_t{10}, int64_t{2}, int64_t{3}), 7);
    EXPECT_EQ(FM::Lerp(10, 0, 1, 2), 5);
    // Powers of two map to themselves and other positive values go up to the next one. Zero and
    // negative values give 0.
    for (const auto& [x, p] : std::initializer_list<std::pair<int32_t, int32_t>>{
             {1, 1}, {2, 2}, {5, 8}, {64, 64}, {65, 128}, {1 << 30, 1 << 30}, {0, 0}, {-5, 0}})
        EXPECT_EQ(FM::CeilPowerOfTwo(x), p) << x;
    // Zero counts as a power of two here, so a caller that needs a positive size has to test for
    // zero separately.
    EXPECT_TRUE(FM::IsPowerOfTwo(0));
    EXPECT_TRUE(FM::IsPowerOfTwo(64));
    EXPECT_FALSE(FM::IsPowerOfTwo(6));
}

TEST(FixedMathTest, SquareRootBoundaries) {
    EXPECT_EQ(FM::Sqrt(0), 0);
    EXPECT_EQ(FM::Sqrt(-5), 0);
    EXPECT_EQ(FM::Sqrt(15), 3);
    EXPECT_EQ(FM::Sqrt(16), 4);
    // The root is floored, not rounded: one below 65536 squared still gives 65535.
    EXPECT_EQ(FM::Sqrt((int64_t{1} << 32) - 1), 65535);
    EXPECT_EQ(FM::Sqrt(int64_t{1} << 32), 65536);
    EXPECT_EQ(FM::Sqrt((int64_t{1} << 62) - 1), 2147483647);
    EXPECT_EQ(FM::Sqrt(int64_t{1} << 62), INT32_MIN);  // the root no longer fits: low 32 bits
    // SqrtLong returns the root in 64 bits, so this one, which is above INT32_MAX, survives whole.
    EXPECT_EQ(FM::SqrtLong(std::numeric_limits<int64_t>::max()), 3037000499);
    EXPECT_EQ(FM::SqrtLong(-1), 0);
    EXPECT_EQ(FM::Sqrt32(0xFFFFFFFFu), 65535u);
    EXPECT_EQ(FM::Sqrt64(~uint64_t{0}), 4294967295u);
    // This evaluates the root at compile time, which the run-time calls above do not prove
    // possible.
    static_assert(FM::Sqrt(1000000) == 1000);
}

TEST(FixedMathTest, SquareRootIsTheFloorEverywhere) {
    std::mt19937_64 rng(12345);
    // A floor root satisfies r * r <= v < (r + 1) * (r + 1). The products need 128 bits, because
    // for r = 4294967295 the upper one is 2^64 and would wrap to 0 in 64 bits.
    const auto check = [](uint64_t v) {
        const uint64_t r = FM::Sqrt64(v);
        const auto r2 = static_cast<unsigned __int128>(r) * r;
        const auto next = static_cast<unsigned __int128>(r + 1) * (r + 1);
        return r2 <= v && v < next;
    };
    for (int k = 0; k < 20000; ++k) {
        // The growing shift cuts the random values to every width from 64 bits down to 1; without
        // it nearly all would be huge.
        const uint64_t v = rng() >> (k % 64);
        ASSERT_TRUE(check(v)) << v;
        const auto u = static_cast<uint32_t>(v);
        const uint32_t r = FM::Sqrt32(u);
        ASSERT_TRUE(uint64_t{r} * r <= u && uint64_t{r + 1} * (r + 1) > u) << u;
    }
    // The sequence 1, 4, 13, 40 and so on stays below 2^32, so r * r fits in 64 bits. Just below a
    // square the root must drop by one, which catches a result that was rounded up.
    for (uint64_t r = 1; r < (uint64_t{1} << 32); r = r * 3 + 1) {  // squares and their neighbours
        ASSERT_EQ(FM::Sqrt64(r * r), r);
        ASSERT_EQ(FM::Sqrt64(r * r - 1), r - 1);
    }
}

// The run-time roots come from the hardware; the digit-by-digit root defines the result. Every
// 32-bit argument is compared with the floor (in unoptimised builds every 61st, on four threads),
// every square boundary and a random sample with the bitwise root itself.
TEST(FixedMathTest, HardwareRootEqualsTheBitwiseRoot) {
    namespace S = FM::detail_sqrt;
#ifdef __OPTIMIZE__
    constexpr uint64_t kStride = 1;
#else
    // The scan restarts at each square, so the first value of every root's interval is tested even
    // with this stride.
    constexpr uint64_t kStride = 61;
#endif
    constexpr int kThreads = 4;
    std::atomic<uint64_t> wrong{0};
    std::vector<std::thread> workers;
    // Worker t takes the roots t, t + 4, t + 8 and so on. The interval of a root r holds 2 * r + 1
    // values, so dealing the roots out in turn gives the threads nearly equal work, which four
    // contiguous blocks would not.
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t, &wrong] {
            // Mismatches are counted locally and added to the shared counter once, so the threads
            // do not contend for it in the inner loop.
            uint64_t w = 0;
            for (uint64_t r = static_cast<uint64_t>(t); r < 65536; r += kThreads) {
                const uint64_t next = std::min<uint64_t>((r + 1) * (r + 1), uint64_t{1} << 32);
                // The counter has to be 64 bits wide: the last bound is 65536 * 65536 = 2^32,
                // which a 32-bit value never reaches, so the loop would not end.
                for (uint64_t v = r * r; v < next; v += kStride)
                    w += FM::Sqrt32(static_cast<uint32_t>(v)) != r;
            }
            wrong += w;
        });
    }
    // The workers hold a reference to the counter, so they must all be joined before it is read.
    for (auto& w : workers) w.join();
    EXPECT_EQ(wrong.load(), 0u);
    for (uint64_t r = 0; r < 65536; ++r) {
        // These are the first two values and the last value with root r; for r = 3 they are 9, 10
        // and 15.
        for (uint64_t v : {r * r, r * r + 1, (r + 1) * (r + 1) - 1}) {
            if (v > 0xFFFFFFFFu) continue;
            // The second argument of Root goes with the width of the result: 16 bits for a 32-bit
            // argument, 32 bits for a 64-bit one.
            ASSERT_EQ(FM::Sqrt32(static_cast<uint32_t>(v)), S::Root(v, 16)) << v;
            ASSERT_EQ(FM::Sqrt64(v), S::Root(v, 32)) << v;
        }
    }

    std::mt19937_64 rng(2718);
    const auto same64 = [](uint64_t v) { return FM::Sqrt64(v) == S::Root(v, 32); };
    for (int k = 0; k < 200000; ++k) {
        const uint64_t v = rng() >> (k % 64);
        ASSERT_TRUE(same64(v)) << v;
        const uint64_t r = v >> 32;  // squares of every size and their neighbours
        // The upper half is below 2^32, so its square fits. When it is 0, r * r - 1 wraps to the
        // largest uint64_t, which is a valid argument too.
        ASSERT_TRUE(same64(r * r) && same64(r * r - 1) && same64(r * r + 1)) << r;
        const auto u = static_cast<uint32_t>(v);
        ASSERT_EQ(FM::Sqrt32(u), S::Root(u, 16)) << u;
    }
    for (int b = 0; b < 64; ++b) {
        const uint64_t p = uint64_t{1} << b;
        for (uint64_t v : {p - 1, p, p + 1, ~uint64_t{0} - p}) ASSERT_TRUE(same64(v)) << v;
    }
    // r * r + 2 * r is (r + 1) * (r + 1) - 1, the last value with root r. At this size a double
    // can no longer hold every integer: 2^64 - 1 converts to 2^64, whose root 2^32 is one too
    // large, so a root taken through floating point needs a correction here.
    for (uint64_t r = 0xFFFFFFFFu; r > 0xFFFFFFFFu - 4096; --r)
        ASSERT_TRUE(same64(r * r) && same64(r * r - 1) && same64(r * r + 2 * r)) << r;
    ASSERT_TRUE(same64(~uint64_t{0}));
    const int64_t signedCases[] = {
        0, -1, 1, INT64_MAX, (int64_t{1} << 62) - 1, int64_t{1} << 62, (int64_t{1} << 32) - 1};
    for (int64_t v : signedCases) {
        // Values up to zero are handled before the cast, which would turn a negative one into a
        // huge unsigned number.
        const uint64_t root = v <= 0 ? 0 : S::Root(static_cast<uint64_t>(v), 32);
        // Sqrt keeps the low 32 bits of the root. For INT64_MAX the root 3037000499 becomes
        // 3037000499 - 4294967296 = -1257966797, while SqrtLong keeps it whole.
        EXPECT_EQ(FM::Sqrt(v), static_cast<int32_t>(static_cast<uint32_t>(root))) << v;
        EXPECT_EQ(FM::SqrtLong(v), static_cast<int64_t>(root)) << v;
    }
}

// The inline floors give what the out-of-line rounding of std::floor gives, edges included.
TEST(FixedMathTest, InlineFloorsEqualTheRoundingOfTheFloor) {
    namespace D = FIXEDMATH::detail;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The list brackets both ends of the 32-bit and 64-bit ranges. For example, 2147483647.5 still
    // floors to INT32_MAX, 2147483648.0 is the first value past it, and -2147483648.5 floors to
    // one below INT32_MIN. The smallest negative denormal must floor to -1, not 0.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  1.0,
                                  -1.0,
                                  1.5,
                                  -1.5,
                                  2.5,
                                  -2.5,
                                  79.99999999999999,
                                  2147483646.5,
                                  2147483647.0,
                                  2147483647.5,
                                  2147483648.0,
                                  -2147483648.0,
                                  -2147483648.5,
                                  -2147483649.0,
                                  9.2233720368547748e18,
                                  9223372036854775808.0,
                                  -9223372036854775808.0,
                                  -9.2233720368547758e18,
                                  1e300,
                                  -1e300,
                                  nan,
                                  inf,
                                  -inf,
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min()};
    std::mt19937_64 rng(99);
    for (int k = 0; k < 200000; ++k) {
        // Fifty-three random bits divided by 2^53 give a fraction in [0, 1), and the scaling by up
        // to 2^69 carries some values past the int64_t range.
        const double mag =
            std::ldexp(static_cast<double>(rng() >> 11) / 9007199254740992.0, static_cast<int>(rng() % 70));
        values.push_back(rng() & 1 ? -mag : mag);
    }
    for (double v : values) {
        // std::floor already returns a whole number, so the half-even step changes nothing within
        // range; it decides what comes out for NaN, infinities and values too large for the type.
        ASSERT_EQ(D::FloorToInt32(v), D::RoundHalfEvenToInt32(std::floor(v))) << v;
        ASSERT_EQ(D::FloorToInt64(v), D::RoundHalfEvenToInt64(std::floor(v))) << v;
    }

    // Both operands are converted to double before the division, so the reference includes the
    // conversion's rounding and is not the exact integer quotient.
    const auto asDouble = [](int64_t a, int64_t b) {
        return D::RoundHalfEvenToInt64(std::floor(static_cast<double>(a) / static_cast<double>(b)));
    };
    // 2^53 + 1 has no exact double and becomes 2^53, so dividing it by 1 must give 2^53. The
    // negative entries need a true floor: -999 / 1000 is -1, not 0.
    std::vector<int64_t> numerators = {0,
                                       1,
                                       -1,
                                       999,
                                       -999,
                                       1000,
                                       -1000,
                                       1001,
                                       -1001,
                                       INT64_MAX,
                                       INT64_MIN,
                                       (int64_t{1} << 50) - 1,
                                       -(int64_t{1} << 50) + 1,
                                       int64_t{1} << 50,
                                       -(int64_t{1} << 50),
                                       (int64_t{1} << 53) + 1};
    for (int k = 0; k < 200000; ++k) numerators.push_back(static_cast<int64_t>(rng()) >> (k % 64));
    for (int64_t a : numerators)
        for (int64_t b : {int64_t{1}, int64_t{3}, int64_t{1000}, int64_t{1} << 20, int64_t{999983}})
            ASSERT_EQ(D::FloorDivAsDouble(a, b), asDouble(a, b)) << a << " / " << b;
}

TEST(FixedMathTest, SineAndCosineReadTheTable) {
    // Numerator and denominator are compared separately, so the fixed denominator of 10000 is
    // checked along with the value.
    const auto parts = [](FFactor f) { return std::pair{f.nom, f.den}; };
    EXPECT_EQ(parts(FM::sin(15708, 10000)), std::pair(int64_t{10000}, int64_t{10000}));
    EXPECT_EQ(FM::cos(31416, 10000).nom, -10000);
    EXPECT_EQ(FM::sin(-15708, 10000).nom, -10000);
    // A turn has 4096 steps, and negative angles wrap: minus a quarter turn is step -1024, which
    // becomes 3072.
    EXPECT_EQ(FSinCosLUT::getIndex(-15708, 10000), 3072);
    // One radian is 651.9 steps and the fraction is dropped, so the sine comes from entry 651:
    // 8407, where the exact value would give 8415.
    EXPECT_EQ(FM::sin(1, 1).nom, 8407);
    EXPECT_EQ(FSinCosLUT::getIndex(1, 1), 651);
    // The step is cut towards zero before it wraps. -1 / 10000 is -0.07 steps and stays at 0,
    // while -16 / 10000 is -1.04 steps and becomes 4095.
    EXPECT_EQ(FSinCosLUT::getIndex(-1, 10000), 0);
    EXPECT_EQ(FSinCosLUT::getIndex(-16, 10000), 4095);
    EXPECT_EQ(FSinCosLUT::getIndex(16, 10000), 1);
    EXPECT_EQ(FSinCosLUT::getIndex(62832, 10000), 0);
    // A zero denominator selects entry 0 instead of dividing.
    EXPECT_EQ(FSinCosLUT::getIndex(1, 0), 0);
    FFactor s, c;
    FM::sincos(s, c, FFactor::pi / int64_t{2});
    EXPECT_EQ(parts(s), std::pair(int64_t{10000}, int64_t{10000}));
    EXPECT_EQ(parts(c), std::pair(int64_t{0}, int64_t{10000}));
}

TEST(FixedMathTest, ArcCosine) {
    const struct {
        int64_t nom, den;
        int64_t angle;
    } cases[] = {{0, 1, 15708},     {1, 1, 0}, {-1, 1, 31416}, {1, 2, 10472},
                 {707, 1000, 7855}, {5, 1, 0}, {-7, 2, 31416}};
    for (const auto& c : cases) {
        const FFactor a = FM::acos(c.nom, c.den);
        EXPECT_EQ(a.nom, c.angle) << c.nom << "/" << c.den;
        EXPECT_EQ(a.den, 10000);
    }
}

TEST(FixedMathTest, ArcTangentReadsTheGridCell) {
    const struct {
        int32_t y, x;
        int64_t angle;
    } cases[] = {{1, 1, 7854},     {0, -1, 31416},     {-1, 0, -15708},        {0, 0, 0},
                 {-1, -1, -23562}, {1000, 2000, 4668}, {3, -4, 24994},         {1, 0, 15708},
                 {-3, -4, -24994}, {0, 5, 0},          {INT32_MIN, 0, -15708}, {INT32_MAX, INT32_MIN, 23562}};
    for (const auto& c : cases) EXPECT_EQ(FM::atan2(c.y, c.x).nom, c.angle) << c.y << ", " << c.x;
}

TEST(FixedMathTest, TablesHoldTheTellingEntries) {
    EXPECT_EQ(FSinCosLUT::cos_table[0], 10000);
    EXPECT_EQ(FSinCosLUT::cos_table[1024], 0);
    EXPECT_EQ(FSinCosLUT::cos_table[2048], -10000);
    EXPECT_EQ(FSinCosLUT::sin_table[1], 15);
    EXPECT_EQ(FSinCosLUT::sin_table[2], 31);
    EXPECT_EQ(FSinCosLUT::sin_table[1024], 10000);
    EXPECT_EQ(FSinCosLUT::sin_table[3072], -10000);
    EXPECT_EQ(FAcosLUT::table[0], 31416);
    EXPECT_EQ(FAcosLUT::table[1], 30791);
    EXPECT_EQ(FAcosLUT::table[512], 15708);
    EXPECT_EQ(FAcosLUT::table[1024], 0);
    // Entries are stored by row as 128 * y + x, so 128 is y = 1, x = 0 and 130 is y = 1, x = 2.
    EXPECT_EQ(FAtan2LUT::table[128], 15708);
    EXPECT_EQ(FAtan2LUT::table[129], 7854);
    EXPECT_EQ(FAtan2LUT::table[130], 4636);
    EXPECT_EQ(FAtan2LUT::table[127], 0);
    EXPECT_EQ(FAtan2LUT::table[16383], 7854);
    EXPECT_EQ(FAtan2LUT::DIM * FAtan2LUT::DIM, FAtan2LUT::COUNT);
}

// Every entry against its generating rule, evaluated in extended precision.
TEST(FixedMathTest, TablesFollowTheirRuleEverywhere) {
    const long double pi = std::acos(-1.0L);
    // Scaling comes before rounding to the nearest: the first sine step is 15.34 and gives 15, the
    // second is 30.68 and gives 31.
    const auto rnd = [](long double v) { return static_cast<int32_t>(std::lround(10000.0L * v)); };
    for (int i = 0; i < FSinCosLUT::COUNT; ++i) {
        ASSERT_EQ(FSinCosLUT::sin_table[i], rnd(std::sin(2 * pi * i / 4096))) << i;
        ASSERT_EQ(FSinCosLUT::cos_table[i], rnd(std::cos(2 * pi * i / 4096))) << i;
    }
    // The bound is inclusive because the table has one entry more than COUNT: the steps run from
    // -1 to 1 with both ends present.
    for (int i = 0; i <= FAcosLUT::COUNT; ++i)
        ASSERT_EQ(FAcosLUT::table[i], rnd(std::acos((i - 512) / 512.0L))) << i;
    // Row 0 and column 0 belong to the table too, including the origin, where atan2 returns 0.
    for (int y = 0; y < FAtan2LUT::DIM; ++y)
        for (int x = 0; x < FAtan2LUT::DIM; ++x)
            ASSERT_EQ(FAtan2LUT::table[128 * y + x],
                      rnd(std::atan2(static_cast<long double>(y), static_cast<long double>(x))))
                << y << ", " << x;
}

}  // namespace
