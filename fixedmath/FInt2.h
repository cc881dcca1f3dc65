#pragma once
// Fixed-point 2-vector of raw values. Products with integers and vectors do not rescale;
// normalising, clamping and products with ratios round to the nearest integer.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "fixedmath/Arith.h"
#include "fixedmath/FFactor.h"

namespace FIXEDMATH {

struct FInt3;

// Engine 2D vector types: anything with float members x and y, built from two floats.
template <class V>
concept FloatVector2 = requires(const V& v) {
    requires std::same_as < std::remove_cvref_t<decltype(v.x)>,
    float > ;
    requires std::same_as < std::remove_cvref_t<decltype(v.y)>,
    float > ;
};

struct FInt2 {
    int64_t x = 0;
    int64_t y = 0;

    static constexpr int32_t Precision = 1000;
    static constexpr float FloatPrecision = 1000.0f;
    static constexpr float PrecisionFactor = 0.001f;
    // Writable: the scripts may assign them (main thread only); Parse and IntersectSegment
    // read the current zero.
    static FInt2 zero;
    static FInt2 UVinvaild;

    constexpr FInt2() noexcept = default;
    constexpr FInt2(int64_t x_, int64_t y_) noexcept : x(x_), y(y_) {}
    // from float: component x 1000 in single precision, ties to even
    static FInt2 FromFloat(float fx, float fy) noexcept;
    template <FloatVector2 V>
    explicit FInt2(const V& v) noexcept : FInt2(FromFloat(v.x, v.y)) {}
    // to float: component * 0.001f
    template <FloatVector2 V>
    V vec2() const noexcept {
        return V{ToFloat(x), ToFloat(y)};
    }
    template <FloatVector2 V>
    explicit operator V() const noexcept {
        return vec2<V>();
    }

    constexpr int64_t sqrMagnitude() const noexcept {
        return detail::Add(detail::Mul(x, x), detail::Mul(y, y));
    }
    int64_t magnitude() const noexcept;

    static constexpr int64_t Dot(const FInt2& a, const FInt2& b) noexcept {
        return detail::Add(detail::Mul(a.x, b.x), detail::Mul(a.y, b.y));
    }
    static constexpr int64_t Det(const FInt2& a, const FInt2& b) noexcept {
        return detail::Sub(detail::Mul(a.x, b.y), detail::Mul(a.y, b.x));
    }
    static int64_t Distance(const FInt2& a, const FInt2& b) noexcept;
    static constexpr FInt2 Min(const FInt2& a, const FInt2& b) noexcept {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr FInt2 Max(const FInt2& a, const FInt2& b) noexcept {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    static FInt2 FromInt3XZ(const FInt3& o) noexcept;
    static FInt3 ToInt3XZ(const FInt2& o) noexcept;

    // Rescale to length 1000 (two extra digits kept under the root); a zero vector stays.
    void Normalize() noexcept;
    FInt2 normalized() const noexcept;
    static FInt2 ClampMagnitude(const FInt2& v, int32_t maxLength) noexcept;
    // Counter-clockwise about axis; degrees use pi = 3.1416.
    static FInt2 RotatePoint(const FInt2& point, const FInt2& axis, int32_t theta) noexcept;
    static FInt2 RotatePoint(const FInt2& point, const FInt2& axis, const FFactor& theta) noexcept;

    friend constexpr FInt2 operator+(const FInt2& a, const FInt2& b) noexcept {
        return {detail::Add(a.x, b.x), detail::Add(a.y, b.y)};
    }
    friend constexpr FInt2 operator-(const FInt2& a, const FInt2& b) noexcept {
        return {detail::Sub(a.x, b.x), detail::Sub(a.y, b.y)};
    }
    friend constexpr FInt2 operator-(const FInt2& a) noexcept { return {detail::Neg(a.x), detail::Neg(a.y)}; }
    friend constexpr FInt2 operator*(const FInt2& a, int32_t k) noexcept {
        return {detail::Mul(a.x, k), detail::Mul(a.y, k)};
    }
    friend constexpr FInt2 operator*(const FInt2& a, const FFactor& f) noexcept {
        return {detail::RoundDiv(detail::Mul(a.x, f.nom), f.den),
                detail::RoundDiv(detail::Mul(a.y, f.nom), f.den)};
    }
    friend constexpr FInt2 operator/(const FInt2& a, const FFactor& f) noexcept {
        return {detail::RoundDiv(detail::Mul(a.x, f.den), f.nom),
                detail::RoundDiv(detail::Mul(a.y, f.den), f.nom)};
    }
    constexpr FInt2& operator+=(const FInt2& b) noexcept { return *this = *this + b; }
    constexpr FInt2& operator-=(const FInt2& b) noexcept { return *this = *this - b; }
    friend constexpr bool operator==(const FInt2& a, const FInt2& b) noexcept = default;

    constexpr bool Equals(const FInt2& o) const noexcept { return *this == o; }
    constexpr int32_t GetHashCode() const noexcept {
        return static_cast<int32_t>(static_cast<uint32_t>(x) * 49157u + static_cast<uint32_t>(y) * 98317u);
    }

    std::string ToString() const;  // "(x, y)" in units
    std::string Serialize(std::string_view emptyStr) const;
    // "x|y", pieces trimmed; each component stored as soon as its piece parses.
    void Deserialize(std::string_view str);
    // As Deserialize, but "" and "empty" give the current zero.
    static FInt2 Parse(std::string_view str);

private:
    static float ToFloat(int64_t c) noexcept;
};

inline FInt2 FInt2::zero{0, 0};
inline FInt2 FInt2::UVinvaild{-1, -1};

}  // namespace FIXEDMATH

#include "fixedmath/FInt3.h"
