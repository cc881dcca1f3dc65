#pragma once
// Seeded MT19937 stream of the fight model: the same seed gives the same draws on every
// client, so a fight replays identically. Not locked: one thread per stream.
#include <cstdint>
#include <span>

#include "fixedmath/detail/MersenneTwister.h"

namespace FIXEDMATH {

class FRandom : public detail::MersenneTwister {
public:
    // Takes an array of exactly 624 words; a shorter one logs "Failed to load random info
    // from array." and a longer one throws std::invalid_argument, both changing nothing.
    void Load(std::span<const uint32_t> array, uint16_t index);
};

}  // namespace FIXEDMATH
