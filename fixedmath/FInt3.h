#pragma once
// Fixed-point 3-vector of raw values: x across, y up, z away from the player; directions
// have length 1000. Products with integers and vectors do not rescale; Cross, the
// normalisations and products with ratios or floats round to the nearest integer.
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedmath/Arith.h"
#include "fixedmath/FFactor.h"
#include "fixedmath/FInt2.h"

namespace FIXEDMATH {

// Engine 3D vector types: anything with float members x, y and z, built from three floats.
template <class V>
concept FloatVector3 = FloatVector2<V> && requires(const V& v) {
    requires std::same_as < std::remove_cvref_t<decltype(v.z)>,
    float > ;
};

struct FInt3 {
    int64_t x = 0;
    int64_t y = 0;
    int64_t z = 0;

    static constexpr int32_t Precision = 1000;
    static constexpr float FloatPrecision = 1000.0f;
    static constexpr float PrecisionFactor = 0.001f;
    static const FInt3 zero;
    static const FInt3 one;
    static const FInt3 half;
    static const FInt3 forward;
    static const FInt3 up;
    static const FInt3 right;

    constexpr FInt3() noexcept = default;
    constexpr FInt3(int64_t _x, int64_t _y, int64_t _z) noexcept : x(_x), y(_y), z(_z) {}
    static FInt3 FromFloat(float fx, float fy, float fz) noexcept;
    template <FloatVector3 V>
    explicit FInt3(const V& v) noexcept : FInt3(FromFloat(v.x, v.y, v.z)) {}
    template <FloatVector3 V>
    V vec3() const noexcept {
        return V{ToFloat(x), ToFloat(y), ToFloat(z)};
    }
    template <FloatVector3 V>
    explicit operator V() const noexcept {
        return vec3<V>();
    }
    operator std::string() const { return ToString(); }

    // 0 is x, 1 is y, every other index z.
    constexpr int64_t& operator[](int32_t index) noexcept { return index == 0 ? x : (index == 1 ? y : z); }
    constexpr int64_t operator[](int32_t index) const noexcept {
        return index == 0 ? x : (index == 1 ? y : z);
    }

    friend constexpr FInt3 operator+(const FInt3& a, const FInt3& b) noexcept {
        return {detail::Add(a.x, b.x), detail::Add(a.y, b.y), detail::Add(a.z, b.z)};
    }
    friend constexpr FInt3 operator-(const FInt3& a, const FInt3& b) noexcept {
        return {detail::Sub(a.x, b.x), detail::Sub(a.y, b.y), detail::Sub(a.z, b.z)};
    }
    friend constexpr FInt3 operator-(const FInt3& a) noexcept {
        return {detail::Neg(a.x), detail::Neg(a.y), detail::Neg(a.z)};
    }
    friend constexpr FInt3 operator*(const FInt3& a, int32_t k) noexcept {
        return {detail::Mul(a.x, k), detail::Mul(a.y, k), detail::Mul(a.z, k)};
    }
    friend constexpr FInt3 operator*(const FInt3& a, FInt k) noexcept {
        return {detail::Mul(a.x, k.i), detail::Mul(a.y, k.i), detail::Mul(a.z, k.i)};
    }
    friend constexpr FInt3 operator*(const FInt3& a, const FInt3& b) noexcept {
        return {detail::Mul(a.x, b.x), detail::Mul(a.y, b.y), detail::Mul(a.z, b.z)};
    }
    // Component as float times f (single precision), ties to even.
    friend FInt3 operator*(const FInt3& a, float f) noexcept;
    friend FInt3 operator/(const FInt3& a, float f) noexcept;
    // Component as double times / by d, ties to even.
    friend FInt3 operator*(const FInt3& a, double d) noexcept;
    friend FInt3 operator/(const FInt3& a, double d) noexcept;
    template <FloatVector3 V>
    friend FInt3 operator*(const FInt3& a, const V& v) noexcept {
        return a.ScaledBy(v.x, v.y, v.z);
    }
    friend constexpr FInt3 operator/(const FInt3& a, int32_t d) noexcept {
        return a / static_cast<int64_t>(d);
    }
    friend constexpr FInt3 operator/(const FInt3& a, int64_t d) noexcept {
        return {detail::RoundDiv(a.x, d), detail::RoundDiv(a.y, d), detail::RoundDiv(a.z, d)};
    }
    friend constexpr FInt3 operator*(const FInt3& a, const FFactor& f) noexcept {
        using namespace detail;
        return {RoundDiv(Mul(a.x, f.nom), f.den), RoundDiv(Mul(a.y, f.nom), f.den),
                RoundDiv(Mul(a.z, f.nom), f.den)};
    }
    friend constexpr FInt3 operator/(const FInt3& a, const FFactor& f) noexcept {
        using namespace detail;
        return {RoundDiv(Mul(a.x, f.den), f.nom), RoundDiv(Mul(a.y, f.den), f.nom),
                RoundDiv(Mul(a.z, f.den), f.nom)};
    }
    constexpr FInt3& operator+=(const FInt3& b) noexcept { return *this = *this + b; }
    constexpr FInt3& operator-=(const FInt3& b) noexcept { return *this = *this - b; }
    friend constexpr bool operator==(const FInt3& a, const FInt3& b) noexcept = default;

    // Halves in place, rounding toward negative infinity.
    constexpr FInt3 DivBy2() noexcept {
        x >>= 1;
        y >>= 1;
        z >>= 1;
        return *this;
    }

    static constexpr int64_t Dot(const FInt3& l, const FInt3& r) noexcept {
        using namespace detail;
        return Add(Add(Mul(l.x, r.x), Mul(l.y, r.y)), Mul(l.z, r.z));
    }
    static constexpr int64_t DotXZ(const FInt3& l, const FInt3& r) noexcept {
        return detail::Add(detail::Mul(l.x, r.x), detail::Mul(l.z, r.z));
    }
    // The only product that rescales: each component divided by 1000.
    static constexpr FInt3 Cross(const FInt3& l, const FInt3& r) noexcept {
        using namespace detail;
        return {RoundDiv(Sub(Mul(l.y, r.z), Mul(l.z, r.y)), 1000),
                RoundDiv(Sub(Mul(l.z, r.x), Mul(l.x, r.z)), 1000),
                RoundDiv(Sub(Mul(l.x, r.y), Mul(l.y, r.x)), 1000)};
    }

    constexpr int64_t sqrMagnitudeLong() const noexcept { return Dot(*this, *this); }
    constexpr int64_t unsafeSqrMagnitude() const noexcept { return Dot(*this, *this); }
    constexpr int64_t sqrMagnitudeLong2D() const noexcept { return DotXZ(*this, *this); }
    constexpr int64_t XZSqrMagnitude(const FInt3& rhs) const noexcept {
        using namespace detail;
        const int64_t dx = Sub(x, rhs.x);
        const int64_t dz = Sub(z, rhs.z);
        return Add(Mul(dx, dx), Mul(dz, dz));
    }
    int64_t magnitude() const noexcept;  // floor of the root, from the 32-bit Sqrt
    int64_t costMagnitude() const noexcept { return magnitude(); }
    int64_t magnitude2D() const noexcept;
    double sqrMagnitude() const noexcept;     // in double precision
    float safeMagnitude() const noexcept;     // length in raw units
    float worldMagnitude() const noexcept;    // length in units
    float safeSqrMagnitude() const noexcept;  // in units, single precision

    constexpr FInt3 abs() const noexcept { return {detail::Abs(x), detail::Abs(y), detail::Abs(z)}; }
    FInt2 xz() const noexcept { return {x, z}; }
    constexpr FInt3 Normal2D() const noexcept { return {z, y, detail::Neg(x)}; }

    // Rescale to length newMagn (rounded; two extra digits under the root). A zero vector is
    // returned unchanged. Valid for lengths below 21,474,836 raw.
    FInt3 NormalizeTo(int32_t newMagn) noexcept;
    FInt3 NormalizeToNoModify(int32_t newMagn) const noexcept;
    static FInt3 MoveTowards(const FInt3& from, const FInt3& to, int32_t dt) noexcept;
    // The horizontal part rotated about the up axis, as a direction of length 1000.
    FInt3 RotateY(const FFactor& radians) const noexcept;
    FInt3 RotateY(int32_t degree) const noexcept;

    static float Angle(const FInt3& lhs, const FInt3& rhs) noexcept;  // radians
    static FFactor AngleInt(const FInt3& lhs, const FInt3& rhs) noexcept;
    // Angle from a to b round the full horizontal circle.
    static int32_t RotationAngleXZ2D(FInt3 a, FInt3 b) noexcept;         // 0 ... 360 degrees
    static FFactor RotationAngleXZ2DRadians(FInt3 a, FInt3 b) noexcept;  // 0 ... 2 pi
    static constexpr FInt3 Lerp(const FInt3& a, const FInt3& b, const FFactor& f) noexcept {
        using namespace detail;
        return {Add(a.x, RoundDiv(Mul(Sub(b.x, a.x), f.nom), f.den)),
                Add(a.y, RoundDiv(Mul(Sub(b.y, a.y), f.nom), f.den)),
                Add(a.z, RoundDiv(Mul(Sub(b.z, a.z), f.nom), f.den))};
    }
    static FInt3 Lerp(const FInt3& a, const FInt3& b, float f) noexcept;

    constexpr bool IsEqualXZ(const FInt3& rhs) const noexcept { return x == rhs.x && z == rhs.z; }
    constexpr bool Equals(const FInt3& o) const noexcept { return *this == o; }
    constexpr int32_t GetHashCode() const noexcept {
        return static_cast<int32_t>((static_cast<uint32_t>(x) * 73856093u) ^
                                    (static_cast<uint32_t>(y) * 19349663u) ^
                                    (static_cast<uint32_t>(z) * 83492791u));
    }

    std::string ToString() const;  // "x,y,z" in units
    std::string Serialize(std::string_view emptyStr) const;
    // "x|y|z", pieces trimmed; each component stored as soon as its piece parses.
    void Deserialize(std::string_view str);
    // As Deserialize, but "" and "empty" give zero.
    static FInt3 Parse(std::string_view str);

private:
    FInt3 ScaledBy(float fx, float fy, float fz) const noexcept;
    static float ToFloat(int64_t c) noexcept;
};

inline constexpr FInt3 FInt3::zero{0, 0, 0};
inline constexpr FInt3 FInt3::one{1000, 1000, 1000};
inline constexpr FInt3 FInt3::half{500, 500, 500};
inline constexpr FInt3 FInt3::forward{0, 0, 1000};
inline constexpr FInt3 FInt3::up{0, 1000, 0};
inline constexpr FInt3 FInt3::right{1000, 0, 0};

inline FInt2 FInt2::FromInt3XZ(const FInt3& o) noexcept {
    return {o.x, o.z};
}
inline FInt3 FInt2::ToInt3XZ(const FInt2& o) noexcept {
    return {o.x, 0, o.y};
}

}  // namespace FIXEDMATH
