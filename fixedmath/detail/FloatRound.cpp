#include <cfloat>
#include <cmath>
#include <limits>

#include "fixedmath/Arith.h"

// The fight model must compute the same bits at every optimisation level and on every
// compiler: no fused multiply-add, no excess precision, no fast-math reassociation.
#if defined(__FAST_MATH__)
#error "the fixed-point library must not be compiled with fast-math"
#endif
static_assert(FLT_EVAL_METHOD == 0, "float expressions must be evaluated in their own type");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace FIXEDMATH::detail {
namespace {

double RoundHalfEven(double v) noexcept {
    const double fl = std::floor(v);
    const double frac = v - fl;  // exact: both lie within one unit of each other
    if (frac > 0.5) return fl + 1.0;
    if (frac < 0.5) return fl;
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

}  // namespace

int64_t RoundHalfEvenToInt64(double v) noexcept {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(RoundHalfEven(v));
}

int32_t RoundHalfEvenToInt32(double v) noexcept {
    if (std::isnan(v)) return 0;
    const double r = RoundHalfEven(v);
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

}  // namespace FIXEDMATH::detail
