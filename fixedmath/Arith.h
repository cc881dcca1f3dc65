#pragma once
// Wrapping integer arithmetic and the library's rounding division. Signed overflow is
// undefined in C++, so every operation that may wrap goes through the unsigned type.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace FIXEDMATH::detail {

constexpr int64_t Add(int64_t a, int64_t b) noexcept {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
constexpr int64_t Sub(int64_t a, int64_t b) noexcept {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
constexpr int64_t Mul(int64_t a, int64_t b) noexcept {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
constexpr int64_t Neg(int64_t a) noexcept {
    return static_cast<int64_t>(0 - static_cast<uint64_t>(a));
}
constexpr int64_t Abs(int64_t a) noexcept {
    return a < 0 ? Neg(a) : a;
}

constexpr int32_t Add32(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t Sub32(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t Mul32(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t Neg32(int32_t a) noexcept {
    return static_cast<int32_t>(0 - static_cast<uint32_t>(a));
}

// Low 32 bits, sign-extended back to 64.
constexpr int64_t Low32(int64_t a) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(a)));
}
constexpr int32_t Narrow32(int64_t a) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(a)));
}

// Truncating division; 0 for a zero divisor, wrapping negation for -1.
constexpr int64_t TruncDiv(int64_t a, int64_t b) noexcept {
    if (b == 0) return 0;
    if (b == -1) return Neg(a);
    return a / b;
}

// Nearest integer, exact halves away from zero: (a + s * (b / 2)) / b with s the sign of
// a * b. The sum wraps like the rest of the library; a zero divisor gives 0, -1 negates.
template <std::signed_integral T>
constexpr T RoundDivide(T a, T b) noexcept {
    using U = std::make_unsigned_t<T>;
    if (b == 0) return 0;
    if (b == -1) return static_cast<T>(U{0} - static_cast<U>(a));
    const T h = b / 2;
    const U sum =
        ((a < 0) == (b < 0)) ? static_cast<U>(a) + static_cast<U>(h) : static_cast<U>(a) - static_cast<U>(h);
    return static_cast<T>(static_cast<T>(sum) / b);
}

constexpr int64_t RoundDiv(int64_t a, int64_t b) noexcept {
    return RoundDivide<int64_t>(a, b);
}
constexpr int32_t RoundDiv32(int32_t a, int32_t b) noexcept {
    return RoundDivide<int32_t>(a, b);
}

// Float-to-integer conversions with ties to even, independent of the FPU rounding mode.
// NaN gives 0 and values beyond the range saturate. Defined out of line (FloatRound.cpp) so
// that the library's floating-point flags apply to them.
int64_t RoundHalfEvenToInt64(double v) noexcept;
int32_t RoundHalfEvenToInt32(double v) noexcept;

// RoundHalfEvenToInt32/64 of std::floor(v), bit for bit, with the in-range case inline: the
// fight floors a few double products every step.
inline int32_t FloorToInt32(double v) noexcept {
    if (v > -2147483648.0 && v < 2147483647.0) {
        const auto t = static_cast<int32_t>(v);  // toward zero
        return static_cast<double>(t) > v ? t - 1 : t;
    }
    return RoundHalfEvenToInt32(std::floor(v));
}
inline int64_t FloorToInt64(double v) noexcept {
    if (v > -9223372036854775808.0 && v < 9223372036854775808.0) {
        const auto t = static_cast<int64_t>(v);
        return static_cast<double>(t) > v ? t - 1 : t;
    }
    return RoundHalfEvenToInt64(std::floor(v));
}

// FloorToInt64(double(a) / double(b)) for b > 0, in integers where that is exact: below 2^50
// both operands are exact doubles and the rounded quotient never crosses an integer (its
// distance to the next one, at least 1/b, exceeds half a unit in the last place).
inline int64_t FloorDivAsDouble(int64_t a, int64_t b) noexcept {
    constexpr int64_t kExact = int64_t{1} << 50;
    if (b > 0 && b < kExact && a > -kExact && a < kExact) {
        const int64_t q = a / b;
        return a % b < 0 ? q - 1 : q;
    }
    return FloorToInt64(static_cast<double>(a) / static_cast<double>(b));
}

}  // namespace FIXEDMATH::detail
