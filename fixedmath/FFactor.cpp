#include "fixedmath/FFactor.h"

#include "fixedmath/FMathErrors.h"
#include "fixedmath/FMathLog.h"
#include "fixedmath/detail/Text.h"

namespace FIXEDMATH {
namespace {

constexpr std::string_view kZeroDenominator = "FFactor: denominator is zero !";
constexpr int64_t kUpper = 0xFFFFFF;
constexpr int64_t kMask = INT64_MAX;

// The shared text rules of Deserialize and Parse. Writes nom before parsing den so that a
// failing second piece leaves the first one stored.
void ReadText(std::string_view str, FFactor& f) {
    if (str.empty()) {
        f = FFactor(0, 1);
        return;
    }
    int64_t n = 0;
    if (detail::TryParseInt64(str, n)) {
        f = FFactor(n, 1);
        return;
    }
    const auto parts = detail::Split(str, ':');
    f.nom = detail::ParseInt64(detail::Trim(parts[0]));
    if (parts.size() < 2)
        throw IndexOutOfRangeException("FFactor text has no denominator: " + std::string(str));
    f.den = detail::ParseInt64(detail::Trim(parts[1]));
}

}  // namespace

float FFactor::single() const noexcept {
    return static_cast<float>(static_cast<double>(nom) / static_cast<double>(den));
}

double FFactor::d() const noexcept {
    return static_cast<double>(nom) / static_cast<double>(den);
}

bool FFactor::IsPositive() const {
    detail::LogAssert(den != 0, kZeroDenominator);
    return nom != 0 && (nom > 0) == (den > 0);
}

bool FFactor::IsNegative() const {
    detail::LogAssert(den != 0, kZeroDenominator);
    return nom != 0 && (nom > 0) != (den > 0);
}

// A part is large when its value with the sign bit cleared exceeds 2^24 - 1, so a negative
// part always is. Halving keeps the sign, which would never end for two negative parts: those
// are halved while both stay below -(2^24 - 1), the mirror of the positive rule.
void FFactor::strip() noexcept {
    if (nom < 0 && den < 0) {
        while (nom < -kUpper && den < -kUpper) {
            nom >>= 1;
            den >>= 1;
        }
        return;
    }
    while ((nom & kMask) > kUpper && (den & kMask) > kUpper) {
        nom >>= 1;
        den >>= 1;
    }
}

std::string FFactor::ToString() const {
    return detail::FormatFloat(single());
}

std::string FFactor::Serialize(std::string_view emptyStr) const {
    if (nom == 0) return std::string(emptyStr);
    return std::to_string(nom) + ":" + std::to_string(den);
}

void FFactor::Deserialize(std::string_view str) {
    ReadText(str, *this);
    detail::LogAssert(den != 0, kZeroDenominator);
}

FFactor FFactor::Parse(std::string_view str) {
    FFactor f;
    ReadText(str, f);
    return f;
}

}  // namespace FIXEDMATH
