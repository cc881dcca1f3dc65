/*
 * Converts the raw integer to and from floats, with a factor of 1000, and to and from text, with
 * none.
 */
#include "fixedmath/FInt.h"

#include "fixedmath/detail/Text.h"

namespace FIXEDMATH {

FInt::FInt(float f) noexcept : i(detail::RoundHalfEvenToInt64(static_cast<double>(f * 1000.0f))) {}

float FInt::scalar() const noexcept {
    return static_cast<float>(i) * 0.001f;
}

double FInt::scalarDouble() const noexcept {
    return static_cast<double>(i) * 0.001;
}

std::string FInt::ToString() const {
    return std::to_string(i);
}

std::string FInt::Serialize(std::string_view emptyStr) const {
    // Zero is written as emptyStr, so it reads back only if that text is empty or parses as 0.
    return i == 0 ? std::string(emptyStr) : ToString();
}

void FInt::Deserialize(std::string_view str) {
    i = str.empty() ? 0 : detail::ParseInt64(str);
}

}  // namespace FIXEDMATH
