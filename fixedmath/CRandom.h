#pragma once
// The fight model's second MT19937 stream type; the same as FIXEDMATH::FRandom except that
// Load ignores a short array silently (a longer one throws std::invalid_argument).
#include <cstdint>
#include <span>

#include "fixedmath/detail/MersenneTwister.h"

namespace BattleCore {

class CRandom : public FIXEDMATH::detail::MersenneTwister {
public:
    void Load(std::span<const uint32_t> array, uint16_t index) { LoadWords(array, index); }
};

}  // namespace BattleCore
