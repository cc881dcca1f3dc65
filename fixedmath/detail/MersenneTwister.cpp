/*
 * Produces pseudo-random words from a 624-word state that is refilled one block at a time. The
 * cursor mti names the next word: at 624 a draw regenerates the block first, and at 625, its value
 * before seeding, it also seeds. Range draws through GenRandInt32. Dump and LoadWords carry the
 * words and the cursor together, because a stream resumes at the same draw only with both.
 */
#include "fixedmath/detail/MersenneTwister.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "fixedmath/FMathErrors.h"

namespace FIXEDMATH::detail {

void MersenneTwister::Seed(uint32_t seed) noexcept {
    mt[0] = seed;
    for (uint32_t i = 1; i < N; ++i) mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + i;
    // Marks the block as used up, so the first draw regenerates it before handing out a word.
    mti = N;
}

uint32_t MersenneTwister::GenRandInt32() noexcept {
    if (mti >= N) {
        if (mti == N + 1) Seed(5489u);
        int k = 0;
        for (; k < N - M; ++k) {
            const uint32_t y = (mt[k] & UPPER_MASK) | (mt[k + 1] & LOWER_MASK);
            mt[k] = mt[k + M] ^ (y >> 1) ^ mag01[y & 1u];
        }
        // From k = 227 on, k + M would pass the end, so the index wraps to words already
        // regenerated in this pass.
        for (; k < N - 1; ++k) {
            const uint32_t y = (mt[k] & UPPER_MASK) | (mt[k + 1] & LOWER_MASK);
            mt[k] = mt[k + (M - N)] ^ (y >> 1) ^ mag01[y & 1u];
        }
        // The last word takes its low bits from mt[0], which this pass has already replaced.
        const uint32_t y = (mt[N - 1] & UPPER_MASK) | (mt[0] & LOWER_MASK);
        mt[N - 1] = mt[M - 1] ^ (y >> 1) ^ mag01[y & 1u];
        mti = 0;
    }
    uint32_t y = mt[mti++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

int32_t MersenneTwister::Range(int32_t min, int32_t max) noexcept {
    const int32_t hi = max < min ? min : max;
    const uint32_t u = GenRandInt32();
    // Unsigned arithmetic holds spans too wide for int32_t. For -2 to 3 the span is 6, so a draw
    // of 10 gives offset 4 and result 2.
    const uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(min) + 1u;
    // A span of 0 is the whole 32-bit range.
    const uint32_t offset = span == 0 ? u : u % span;
    return static_cast<int32_t>(offset + static_cast<uint32_t>(min));
}

void MersenneTwister::Dump(std::vector<uint32_t>& array, uint16_t& index) const {
    // A longer array keeps its size and its extra words, and LoadWords throws for that length.
    if (array.size() < N) array.assign(N, 0u);
    std::copy(mt.begin(), mt.end(), array.begin());
    index = mti;
}

bool MersenneTwister::LoadWords(std::span<const uint32_t> array, uint16_t index) {
    if (array.size() < N) return false;
    if (array.size() > N)
        throw std::invalid_argument("random state holds 624 words, not " + std::to_string(array.size()));
    std::copy_n(array.begin(), N, mt.begin());
    mti = index;
    return true;
}

std::array<uint8_t, 8> MersenneTwister::longToBytes(int64_t value) noexcept {
    std::array<uint8_t, 8> bytes{};
    const auto u = static_cast<uint64_t>(value);
    for (int k = 0; k < 8; ++k) bytes[k] = static_cast<uint8_t>(u >> (56 - 8 * k));
    return bytes;
}

int64_t MersenneTwister::padToLong(std::span<const uint8_t> bytes) {
    if (bytes.empty()) throw IndexOutOfRangeException("padToLong of an empty array");
    uint64_t v = 0;
    // The byte order is the reverse of longToBytes, so the two are not inverses: bytes 1, 2 give
    // 513. Absent high bytes count as zero.
    for (std::size_t k = 0; k < bytes.size() && k < 8; ++k) v |= static_cast<uint64_t>(bytes[k]) << (8 * k);
    return static_cast<int64_t>(v);
}

}  // namespace FIXEDMATH::detail
