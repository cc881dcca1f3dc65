#pragma once
// The reference MT19937 generator shared by the random streams of the fight model: reference
// seeding, block regeneration and tempering; a stream drawn before seeding uses 5489.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace FIXEDMATH::detail {

class MersenneTwister {
public:
    static constexpr uint16_t N = 624;
    static constexpr uint16_t M = 397;
    static constexpr uint32_t MATRIX_A = 0x9908B0DFu;
    static constexpr uint32_t UPPER_MASK = 0x80000000u;
    static constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;

    void Seed(uint32_t seed) noexcept;
    // One value from min to max inclusive (min when max < min); always consumes one output.
    int32_t Range(int32_t min, int32_t max) noexcept;
    // Copies the 624 words to the start of `array` (a shorter one is replaced by 624 words).
    void Dump(std::vector<uint32_t>& array, uint16_t& index) const;

    // The value's bytes, most significant first.
    static std::array<uint8_t, 8> longToBytes(int64_t value) noexcept;
    // The first up to 8 bytes, least significant first; IndexOutOfRangeException when empty.
    static int64_t padToLong(std::span<const uint8_t> bytes);

protected:
    // Takes exactly 624 words; the index is not checked (625 reseeds with 5489 on the next
    // draw, other values from 624 up regenerate the block). False for a short array; a longer
    // one does not fit the state and throws std::invalid_argument. Either way nothing changes.
    bool LoadWords(std::span<const uint32_t> array, uint16_t index);

private:
    uint32_t GenRandInt32() noexcept;

    std::array<uint32_t, N> mt{};
    uint16_t mti = N + 1;
    static constexpr uint32_t mag01[2] = {0u, MATRIX_A};
};

}  // namespace FIXEDMATH::detail
