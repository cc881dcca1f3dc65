#pragma once
// Static integer functions of the fixed-point library: rounding divisions, clamps,
// interpolation, integer square roots and table trigonometry. No floating point.
// The vector forms (divisions, geometry, transforms) are in FMathGeometry.h.
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "fixedmath/Arith.h"
#include "fixedmath/FFactor.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FLookupTables.h"

namespace FIXEDMATH::FixedMath {

namespace detail_sqrt {
// Digit-by-digit root, two argument bits per step, `steps` steps over the top of `v`: the
// definition of the result, used in constant expressions.
constexpr uint64_t Root(uint64_t v, int steps) noexcept {
    uint64_t r = 0;
    uint64_t q = 0;
    const int top = steps * 2 - 2;
    for (int k = 0; k < steps; ++k) {
        q <<= 1;
        r = (r << 2) | ((v >> top) & 3u);
        v <<= 2;
        const uint64_t take = 0 - static_cast<uint64_t>(q < r);  // branch-free: the step is unpredictable
        r -= (q + 1) & take;
        q += 2 & take;
    }
    return q >> 1;
}

// The same floors at run time from the hardware root, which IEEE 754 rounds correctly on every
// processor. Below 2^32 the rounded root never reaches the next integer (the gap to it is above
// 2^-17, far wider than half a unit in the last place), so truncation is already exact.
inline uint32_t Floor32(uint32_t v) noexcept {
    return static_cast<uint32_t>(__builtin_sqrt(static_cast<double>(v)));
}

// Above 2^52 neither the argument nor its root is exact in a double: the estimate is within one
// of the floor, and one step each way makes it exact. r <= 2^32 - 1, so r * r cannot wrap.
inline uint64_t Floor64(uint64_t v) noexcept {
    if (v < (uint64_t{1} << 32)) return Floor32(static_cast<uint32_t>(v));
    uint64_t r = static_cast<uint64_t>(__builtin_sqrt(static_cast<double>(v)));
    if (r > 0xFFFFFFFFu) r = 0xFFFFFFFFu;
    if (r * r > v)
        --r;
    else if (r < 0xFFFFFFFFu && (r + 1) * (r + 1) <= v)
        ++r;
    return r;
}
}  // namespace detail_sqrt

// Rounding division: nearest, halves away from zero, 0 for a zero divisor, -a for -1.
// The 32-bit form takes exactly int32 operands, so mixed calls pick the 64-bit form.
template <std::same_as<int32_t> T>
constexpr int32_t Divide(T a, T b) noexcept {
    return detail::RoundDiv32(a, b);
}
constexpr int64_t Divide(int64_t a, int64_t b) noexcept {
    return detail::RoundDiv(a, b);
}
constexpr FInt Divide(FInt a, int64_t b) noexcept {
    return FInt(detail::RoundDiv(a.i, b));
}
constexpr FInt Divide(FInt a, int64_t m, int64_t b) noexcept {
    return FInt(detail::RoundDiv(detail::Mul(a.i, m), b));
}

constexpr int64_t Clamp(int64_t a, int64_t min, int64_t max) noexcept {
    return a < min ? min : (a > max ? max : a);
}
constexpr FInt Clamp(FInt a, FInt min, FInt max) noexcept {
    return FInt(Clamp(a.i, min.i, max.i));
}
constexpr int64_t Max(int64_t a, int64_t b) noexcept {
    return a > b ? a : b;
}

// round(((dest - src) * nom + src * den) / den)
template <std::same_as<int32_t> T>
constexpr int32_t Lerp(T src, T dest, T nom, T den) noexcept {
    using namespace detail;
    return RoundDiv32(Add32(Mul32(Sub32(dest, src), nom), Mul32(src, den)), den);
}
constexpr int64_t Lerp(int64_t src, int64_t dest, int64_t nom, int64_t den) noexcept {
    using namespace detail;
    return RoundDiv(Add(Mul(Sub(dest, src), nom), Mul(src, den)), den);
}

// Smallest power of two >= x for 1 <= x <= 2^30; 0 for x <= 0.
constexpr int32_t CeilPowerOfTwo(int32_t x) noexcept {
    x = detail::Sub32(x, 1);
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return detail::Add32(x, 1);
}
constexpr bool IsPowerOfTwo(int32_t x) noexcept {
    return (x & detail::Sub32(x, 1)) == 0;
}

// Floor of the square root. Sqrt is exact below 2^62; above, the low 32 bits of the root.
constexpr uint32_t Sqrt32(uint32_t v) noexcept {
    if (std::is_constant_evaluated()) return static_cast<uint32_t>(detail_sqrt::Root(v, 16));
    return detail_sqrt::Floor32(v);
}
constexpr uint64_t Sqrt64(uint64_t v) noexcept {
    if (std::is_constant_evaluated()) return detail_sqrt::Root(v, 32);
    return detail_sqrt::Floor64(v);
}
constexpr int32_t Sqrt(int64_t v) noexcept {
    if (v <= 0) return 0;
    if (v < (int64_t{1} << 32)) return static_cast<int32_t>(Sqrt32(static_cast<uint32_t>(v)));
    return static_cast<int32_t>(static_cast<uint32_t>(Sqrt64(static_cast<uint64_t>(v))));
}
constexpr int64_t SqrtLong(int64_t v) noexcept {
    if (v <= 0) return 0;
    return static_cast<int64_t>(static_cast<uint32_t>(Sqrt64(static_cast<uint64_t>(v))));
}

// Trigonometry: the angle is nom/den radians; results are over 10000.
inline FFactor sin(int64_t nom, int64_t den) noexcept {
    return {FSinCosLUT::sin_table[FSinCosLUT::getIndex(nom, den)], FSinCosLUT::FACTOR};
}
inline FFactor cos(int64_t nom, int64_t den) noexcept {
    return {FSinCosLUT::cos_table[FSinCosLUT::getIndex(nom, den)], FSinCosLUT::FACTOR};
}
inline void sincos(FFactor& s, FFactor& c, int64_t nom, int64_t den) noexcept {
    const int32_t index = FSinCosLUT::getIndex(nom, den);
    s = {FSinCosLUT::sin_table[index], FSinCosLUT::FACTOR};
    c = {FSinCosLUT::cos_table[index], FSinCosLUT::FACTOR};
}
inline void sincos(FFactor& s, FFactor& c, const FFactor& angle) noexcept {
    sincos(s, c, angle.nom, angle.den);
}

// The cosine is nom/den; ratios outside -1 ... 1 give pi or 0.
inline FFactor acos(int64_t nom, int64_t den) noexcept {
    int32_t i =
        detail::Add32(FAcosLUT::HALF_COUNT,
                      detail::Narrow32(detail::RoundDiv(detail::Mul(nom, FAcosLUT::HALF_COUNT), den)));
    if (i > FAcosLUT::COUNT) i = FAcosLUT::COUNT;
    if (i < 0) i = 0;
    return {FAcosLUT::table[i], 10000};
}

// Angle of the point (x, y), -pi ... pi, read from the first-quadrant grid: the direction
// is scaled onto the grid's edge, so the result is the grid cell's angle.
inline FFactor atan2(int32_t y, int32_t x) noexcept {
    const int64_t ay = y < 0 ? -static_cast<int64_t>(y) : y;
    const int64_t ax = x < 0 ? -static_cast<int64_t>(x) : x;
    const int64_t m = ax > ay ? ax : ay;
    const int64_t ix = detail::RoundDiv(127 * ax, m);
    const int64_t iy = detail::RoundDiv(127 * ay, m);
    const int32_t t = FAtan2LUT::table[FAtan2LUT::DIM * iy + ix];
    int32_t r;
    if (x >= 0)
        r = y < 0 ? -t : t;
    else
        r = y >= 0 ? 31416 - t : t - 31416;
    return {r, 10000};
}

}  // namespace FIXEDMATH::FixedMath
