/*
 * Restores a stream's saved state, turning the base class's false return into a logged error.
 */
#include "fixedmath/FRandom.h"

#include "fixedmath/FMathLog.h"

namespace FIXEDMATH {

void FRandom::Load(std::span<const uint32_t> array, uint16_t index) {
    if (!LoadWords(array, index)) detail::LogError("Failed to load random info from array.");
}

}  // namespace FIXEDMATH
