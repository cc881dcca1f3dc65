#pragma once
// Decimal fixed-point scalar. The raw value counts thousandths only where floating point is
// converted in or out; inside the library it is a plain integer: an integer converts
// unchanged, `one` is raw 1, and products and quotients do not rescale.
#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "fixedmath/Arith.h"
#include "fixedmath/FixedNumber.h"

namespace FIXEDMATH {

struct FFactor;

// Integers that convert implicitly: every signed type and the unsigned ones of 32 bits or less.
template <class T>
concept FIntConvertible =
    std::integral<T> && !std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) <= 4);

struct FInt {
    int64_t i = 0;

    static const FInt zero;
    static const FInt one;

    constexpr FInt() noexcept = default;
    template <FIntConvertible T>
    constexpr FInt(T raw) noexcept : i(static_cast<int64_t>(raw)) {}
    // f x 1000 in single precision, then to the nearest integer with ties to even.
    explicit FInt(float f) noexcept;

    explicit operator float() const noexcept { return scalar(); }
    constexpr explicit operator int64_t() const noexcept { return i; }
    constexpr explicit operator uint32_t() const noexcept {
        return static_cast<uint32_t>(static_cast<uint64_t>(i));
    }
    constexpr explicit operator FFactor() const noexcept;  // raw/1, in FFactor.h

    float scalar() const noexcept;         // float(raw) * 0.001f
    double scalarDouble() const noexcept;  // double(raw) * 0.001

    friend constexpr FInt operator-(FInt a) noexcept { return FInt(detail::Neg(a.i)); }
    friend constexpr FInt operator+(FInt a, FInt b) noexcept { return FInt(detail::Add(a.i, b.i)); }
    friend constexpr FInt operator-(FInt a, FInt b) noexcept { return FInt(detail::Sub(a.i, b.i)); }
    friend constexpr FInt operator*(FInt a, FInt b) noexcept { return FInt(detail::Mul(a.i, b.i)); }
    friend constexpr FInt operator/(FInt a, FInt b) noexcept { return FInt(detail::RoundDiv(a.i, b.i)); }
    constexpr FInt& operator+=(FInt b) noexcept { return *this = *this + b; }
    constexpr FInt& operator-=(FInt b) noexcept { return *this = *this - b; }
    constexpr FInt& operator*=(FInt b) noexcept { return *this = *this * b; }
    constexpr FInt& operator/=(FInt b) noexcept { return *this = *this / b; }

    friend constexpr bool operator==(FInt a, FInt b) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(FInt a, FInt b) noexcept = default;

    static constexpr FInt Min(FInt a, FInt b) noexcept { return a.i < b.i ? a : b; }
    static constexpr FInt Max(FInt a, FInt b) noexcept { return a.i > b.i ? a : b; }
    // The lower bound is tested first, so with min > max a value below min gives min.
    constexpr FInt Clamp(int32_t min, int32_t max) const noexcept {
        if (i < min) return FInt(min);
        if (i > max) return FInt(max);
        return *this;
    }

    constexpr int32_t CompareTo(FInt other) const noexcept {
        return i < other.i ? -1 : (i > other.i ? 1 : 0);
    }
    constexpr bool Equals(FInt other) const noexcept { return i == other.i; }
    constexpr int32_t GetHashCode() const noexcept {
        return static_cast<int32_t>(static_cast<uint32_t>(i) ^
                                    static_cast<uint32_t>(static_cast<uint64_t>(i) >> 32));
    }
    constexpr FIXED_NUMBER_TYPE type() const noexcept { return FIXED_NUMBER_TYPE::FINT; }

    std::string ToString() const;
    std::string Serialize(std::string_view emptyStr) const;
    // Empty text gives 0; otherwise a decimal 64-bit integer, else FormatException or
    // OverflowException with the value unchanged.
    void Deserialize(std::string_view str);
};

inline constexpr FInt FInt::zero{0};
inline constexpr FInt FInt::one{1};

}  // namespace FIXEDMATH

#include "fixedmath/FFactor.h"
