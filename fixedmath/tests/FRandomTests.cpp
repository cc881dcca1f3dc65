/*
 * Pins the random stream of FRandom, a 32-bit Mersenne Twister, against std::mt19937 and fixed
 * values. Raw outputs are recovered through Range, so the tests compare the generator itself as
 * well as the mapping to a range. Further tests save and restore the state of 624 words plus an
 * index, and show how FRandom and CRandom treat arrays of the wrong length. The last test covers
 * the byte conversions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "fixedmath/CRandom.h"
#include "fixedmath/FMathErrors.h"
#include "fixedmath/FRandom.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

using namespace FIXEDMATH;

namespace {

// Range over the full 32-bit span returns the raw output offset by -2^31.
uint32_t NextRaw(detail::MersenneTwister& r) {
    // Adding -2^31 modulo 2^32 flips just the top bit, so flipping it again restores the raw
    // output.
    return static_cast<uint32_t>(r.Range(INT32_MIN, INT32_MAX)) ^ 0x80000000u;
}

TEST(FRandomTest, UnseededStreamGivesTheReferenceSequenceOfSeed5489) {
    FRandom r;
    uint32_t v = 0;
    for (int k = 0; k < 10000; ++k) v = NextRaw(r);
    EXPECT_EQ(v, 4123659995u);  // the generator's published check value
}

TEST(FRandomTest, MatchesTheReferenceGeneratorForSeveralSeeds) {
    for (const uint32_t seed : {1u, 5489u, 0u, 0xFFFFFFFFu, 20240601u}) {
        FRandom r;
        r.Seed(seed);
        std::mt19937 ref(seed);
        // The state is regenerated every 624 outputs, so 1500 draws reach into a third block and
        // check the regeneration as well.
        for (int k = 0; k < 1500; ++k) ASSERT_EQ(NextRaw(r), ref()) << "seed " << seed << " draw " << k;
    }
    FRandom one;
    one.Seed(1);
    EXPECT_EQ(NextRaw(one), 1791095845u);
}

TEST(FRandomTest, RangeIsInclusiveAndAlwaysConsumesOneOutput) {
    FRandom r;
    r.Seed(5489);
    std::vector<int32_t> draws;
    // An output is reduced modulo the number of values: 3499211612 % 10 = 2, then added to the
    // minimum.
    for (int k = 0; k < 5; ++k) draws.push_back(r.Range(0, 9));
    EXPECT_EQ(draws, (std::vector<int32_t>{2, 2, 4, 5, 4}));

    r.Seed(5489);
    EXPECT_EQ(r.Range(5, 3), 5);    // max below min gives min
    EXPECT_EQ(r.Range(-3, 3), -3);  // 581869302 % 7 = 0
    EXPECT_EQ(r.Range(7, 7), 7);
    std::mt19937 ref(5489);
    // The three calls above used one output each, the reversed and the single-value range
    // included. Skipping the draw in those cases would shift every later number of a seeded run.
    ref.discard(3);
    EXPECT_EQ(NextRaw(r), ref());

    r.Seed(5489);
    // The full span has 2^32 values, a count that becomes 0 in 32 bits and cannot serve as a
    // divisor, so the output is only offset.
    EXPECT_EQ(r.Range(INT32_MIN, INT32_MAX), static_cast<int32_t>(3499211612u - 0x80000000u));
    r.Seed(5489);
    EXPECT_EQ(r.Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);      // 3499211612 is even
    EXPECT_EQ(r.Range(INT32_MAX - 1, INT32_MAX), INT32_MAX - 1);  // 581869302 is even
}

TEST(FRandomTest, DumpAndLoadResumeTheSequence) {
    FRandom r;
    r.Seed(77);
    // 700 draws end 76 words into the second block, which is the index expected after Dump.
    for (int k = 0; k < 700; ++k) r.Range(0, 100);
    std::vector<uint32_t> words;
    uint16_t index = 0;
    r.Dump(words, index);
    ASSERT_EQ(words.size(), 624u);
    EXPECT_EQ(index, 700 - 624);
    std::vector<int32_t> expected;
    for (int k = 0; k < 1000; ++k) expected.push_back(r.Range(-50, 50));

    FRandom copy;
    copy.Load(words, index);
    // From index 76, 1000 draws run past the end of the loaded block, so the words must also
    // regenerate correctly.
    for (int k = 0; k < 1000; ++k) ASSERT_EQ(copy.Range(-50, 50), expected[k]) << k;

    // Dump into a longer array keeps its tail; loading that array back does not fit the
    // state: both stream types refuse it with an argument failure and keep their state.
    std::vector<uint32_t> longer(700, 0xABCDu);
    r.Seed(77);
    r.Dump(longer, index);
    EXPECT_EQ(longer.size(), 700u);
    EXPECT_EQ(longer[650], 0xABCDu);
    // After Seed the index is 624: no word is ready yet, and the next draw generates a block
    // first.
    EXPECT_EQ(index, 624);
    FRandom fromLonger;
    fromLonger.Seed(5);
    EXPECT_THROW(fromLonger.Load(longer, index), std::invalid_argument);
    EXPECT_EQ(NextRaw(fromLonger), std::mt19937(5)());
    BattleCore::CRandom cFromLonger;
    cFromLonger.Seed(5);
    EXPECT_THROW(cFromLonger.Load(longer, index), std::invalid_argument);
    EXPECT_EQ(NextRaw(cFromLonger), std::mt19937(5)());
}

TEST(FRandomTest, LoadOfAShortArrayIsRefused) {
    CapturedFMathLog log;
    FRandom r;
    r.Seed(3);
    const std::vector<uint32_t> shortArray(623, 1u);
    r.Load(shortArray, 0);
    r.Load({}, 0);
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].level, FMathLogLevel::Error);
    EXPECT_EQ(log.entries()[0].message, "Failed to load random info from array.");
    std::mt19937 ref(3);
    EXPECT_EQ(NextRaw(r), ref());  // state unchanged

    // CRandom refuses the short array as well but logs nothing, so the count of entries stays at
    // two.
    BattleCore::CRandom c;
    c.Seed(3);
    c.Load(shortArray, 0);
    EXPECT_EQ(log.entries().size(), 2u);  // silently ignored
    EXPECT_EQ(NextRaw(c), std::mt19937(3)());
}

TEST(FRandomTest, LoadTakesTheIndexUnchecked) {
    const std::vector<uint32_t> words(624, 12345u);
    FRandom reseeds;
    reseeds.Load(words, 625);  // reseeds with 5489 at the next draw
    EXPECT_EQ(NextRaw(reseeds), std::mt19937(5489)());

    FRandom regenerates;
    // An index beyond 625 acts like 624: the loaded words are regenerated at the next draw.
    regenerates.Load(words, 9999);
    FRandom same;
    same.Load(words, 624);
    EXPECT_EQ(NextRaw(regenerates), NextRaw(same));
}

TEST(FRandomTest, ByteConversionsUseOppositeOrders) {
    // Writes the high byte first: 258 = 1*256 + 2 ends in 1, 2. padToLong reads the low byte
    // first, so the two are not inverses, and these bytes come back as bits 48 and 57.
    const auto bytes = FRandom::longToBytes(258);
    EXPECT_EQ(bytes, (std::array<uint8_t, 8>{0, 0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(FRandom::padToLong(bytes), (int64_t{2} << 56) + (int64_t{1} << 48));
    const uint8_t two[] = {2, 1};
    EXPECT_EQ(FRandom::padToLong(two), 258);
    // Bytes after the eighth are ignored, so 0xFF has no effect; the eighth, 0x80, sets the sign
    // bit.
    const uint8_t nine[] = {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF};
    EXPECT_EQ(FRandom::padToLong(nine), static_cast<int64_t>(0x8000000000000001u));
    EXPECT_EQ(FRandom::longToBytes(-1), (std::array<uint8_t, 8>{255, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_THROW(FRandom::padToLong({}), IndexOutOfRangeException);
}

}  // namespace
