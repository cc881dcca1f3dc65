/*
 * Implements the 3D fixed-point vector: scaling by floats and doubles, lengths in several
 * precisions, normalisation, horizontal rotation, angles, blending and text. NormalizeToNoModify
 * is the base of every direction produced here; NormalizeTo stores its result, and the rotation,
 * angle and MoveTowards code builds on that. The horizontal angle functions flatten their operands
 * first, take the unsigned angle from the dot product, then use the sign of the cross product to
 * choose the half of the circle.
 */
#include "fixedmath/FInt3.h"

#include <cmath>

#include "fixedmath/FixedMath.h"
#include "fixedmath/detail/Rotation.h"
#include "fixedmath/detail/Text.h"

namespace FIXEDMATH {

using namespace detail;

namespace {

int64_t ScaleF(int64_t c, float f) noexcept {
    // The product is rounded to single precision before widening, and ties go to the even integer:
    // 5 times 0.5f is 2.5 and gives 2.
    return RoundHalfEvenToInt64(static_cast<double>(static_cast<float>(c) * f));
}

// The horizontal rotation step of RotateY: (c x + s z, c z - s x), then length 1000.
FInt3 RotateXZ(const FInt3& v, const FFactor& angle) noexcept {
    const RotationTerms t = RotationOf(angle);
    // The height is dropped, so a purely vertical vector becomes zero and NormalizeTo leaves it
    // zero. A quarter turn takes forward (0, 0, 1000) to right (1000, 0, 0).
    FInt3 r(RoundDiv(Add(Mul(t.cs, v.x), Mul(t.sc, v.z)), t.q), 0,
            RoundDiv(Sub(Mul(t.cs, v.z), Mul(t.sc, v.x)), t.q));
    return r.NormalizeTo(1000);
}

// Operands of the horizontal angle helpers: flattened and renormalised unless already flat.
FInt3 Flat(FInt3 v) noexcept {
    // A flat vector keeps its own length. The callers divide the dot product by 1000000, that is
    // 1000 times 1000, so flat input must already have length 1000.
    if (v.y == 0) return v;
    v.y = 0;
    return v.NormalizeTo(1000);
}

}  // namespace

FInt3 FInt3::FromFloat(float fx, float fy, float fz) noexcept {
    return {FInt(fx).i, FInt(fy).i, FInt(fz).i};
}

float FInt3::ToFloat(int64_t c) noexcept {
    return static_cast<float>(c) * PrecisionFactor;
}

FInt3 operator*(const FInt3& a, float f) noexcept {
    return a.ScaledBy(f, f, f);
}

FInt3 operator/(const FInt3& a, float f) noexcept {
    const auto q = [f](int64_t c) {
        return RoundHalfEvenToInt64(static_cast<double>(static_cast<float>(c) / f));
    };
    return {q(a.x), q(a.y), q(a.z)};
}

FInt3 operator*(const FInt3& a, double d) noexcept {
    const auto p = [d](int64_t c) { return RoundHalfEvenToInt64(static_cast<double>(c) * d); };
    return {p(a.x), p(a.y), p(a.z)};
}

FInt3 operator/(const FInt3& a, double d) noexcept {
    const auto q = [d](int64_t c) { return RoundHalfEvenToInt64(static_cast<double>(c) / d); };
    return {q(a.x), q(a.y), q(a.z)};
}

FInt3 FInt3::ScaledBy(float fx, float fy, float fz) const noexcept {
    return {ScaleF(x, fx), ScaleF(y, fy), ScaleF(z, fz)};
}

int64_t FInt3::magnitude() const noexcept {
    return FixedMath::Sqrt(sqrMagnitudeLong());
}

int64_t FInt3::magnitude2D() const noexcept {
    return FixedMath::Sqrt(sqrMagnitudeLong2D());
}

double FInt3::sqrMagnitude() const noexcept {
    const double dx = static_cast<double>(x);
    const double dy = static_cast<double>(y);
    const double dz = static_cast<double>(z);
    // Summing in double avoids the 64-bit integer range; safeMagnitude and worldMagnitude rely on
    // this.
    return dx * dx + dy * dy + dz * dz;
}

float FInt3::safeMagnitude() const noexcept {
    return static_cast<float>(std::sqrt(sqrMagnitude()));
}

float FInt3::worldMagnitude() const noexcept {
    return static_cast<float>(std::sqrt(sqrMagnitude())) * PrecisionFactor;
}

float FInt3::safeSqrMagnitude() const noexcept {
    const float fx = ToFloat(x);
    const float fy = ToFloat(y);
    const float fz = ToFloat(z);
    // The components are already in units, so (3000, 4000, 0) gives about 25.
    return fx * fx + fy * fy + fz * fz;
}

FInt3 FInt3::NormalizeTo(int32_t newMagn) noexcept {
    *this = NormalizeToNoModify(newMagn);
    return *this;
}

FInt3 FInt3::NormalizeToNoModify(int32_t newMagn) const noexcept {
    const int64_t sx = Mul(x, 100);
    const int64_t sy = Mul(y, 100);
    const int64_t sz = Mul(z, 100);
    const int64_t s = Add(Add(Mul(sx, sx), Mul(sy, sy)), Mul(sz, sz));
    if (s == 0) return *this;
    const int64_t e = FixedMath::Sqrt(s);
    // The factor 100 in sx, sy and sz cancels against the one in e. For (3, 0, 4) and newMagn
    // 1000, e is 500 and x becomes 300 * 1000 / 500 = 600.
    return {RoundDiv(Mul(sx, newMagn), e), RoundDiv(Mul(sy, newMagn), e), RoundDiv(Mul(sz, newMagn), e)};
}

FInt3 FInt3::MoveTowards(const FInt3& from, const FInt3& to, int32_t dt) noexcept {
    FInt3 delta = to - from;
    // Comparing squares avoids a root when the target is within reach. With 1000 to go and dt =
    // 300 the step is 300 long; at a distance of exactly dt the result is to itself.
    if (Mul32(dt, dt) < delta.sqrMagnitudeLong()) return from + delta.NormalizeTo(dt);
    return to;
}

FInt3 FInt3::RotateY(const FFactor& radians) const noexcept {
    return RotateXZ(*this, radians);
}

FInt3 FInt3::RotateY(int32_t degree) const noexcept {
    return RotateXZ(*this, FFactor(Mul32(degree, 31416), 1800000));
}

float FInt3::Angle(const FInt3& lhs, const FInt3& rhs) noexcept {
    const int32_t m = Mul32(FixedMath::Sqrt(lhs.sqrMagnitudeLong()), FixedMath::Sqrt(rhs.sqrMagnitudeLong()));
    const double k = static_cast<double>(Dot(lhs, rhs)) / static_cast<double>(m);
    // Written as a negated test so that NaN lands here too: a zero vector makes k 0/0 and the
    // angle pi.
    if (!(k >= -1.0)) return static_cast<float>(std::acos(-1.0));
    // The integer roots round down, so k can exceed 1: for (1, 1, 0) against itself the dot
    // product is 2 and m is 1, which must give angle 0.
    if (k > 1.0) return static_cast<float>(std::acos(1.0));
    return static_cast<float>(std::acos(k));
}

FFactor FInt3::AngleInt(const FInt3& lhs, const FInt3& rhs) noexcept {
    const int32_t m = Mul32(FixedMath::Sqrt(lhs.sqrMagnitudeLong()), FixedMath::Sqrt(rhs.sqrMagnitudeLong()));
    return FixedMath::acos(Dot(lhs, rhs), m);
}

int32_t FInt3::RotationAngleXZ2D(FInt3 a, FInt3 b) noexcept {
    a = Flat(a);
    b = Flat(b);
    const FFactor theta = FixedMath::acos(Dot(a, b), 1000000);
    const FInt3 n = Cross(a, b).NormalizeTo(1000);
    const FFactor& pi = FFactor::pi;
    const int32_t d = Narrow32(RoundDiv(Mul(Mul(theta.nom, 180), pi.den), Mul(theta.den, pi.nom)));
    // acos covers only half the circle, so the sign of n.y selects the other half. From right to
    // forward n.y is -1000 and the angle is 90; from forward to right it is 1000 and the angle is
    // 270. Parallel vectors give n.y = 0 and keep d.
    return n.y <= 0 ? d : Sub32(360, d);
}

FFactor FInt3::RotationAngleXZ2DRadians(FInt3 a, FInt3 b) noexcept {
    a = Flat(a);
    b = Flat(b);
    const FFactor theta = FixedMath::acos(Dot(a, b), 1000000);
    const FInt3 n = Cross(a, b).NormalizeTo(1000);
    if (n.y <= 0) return theta;
    const FFactor& twoPi = FFactor::twoPi;
    // 2 pi minus theta over the common denominator, with no rounding.
    return {Sub(Mul(theta.den, twoPi.nom), Mul(theta.nom, twoPi.den)), Mul(theta.den, twoPi.den)};
}

FInt3 FInt3::Lerp(const FInt3& a, const FInt3& b, float f) noexcept {
    const float g = 1.0f - f;
    const auto mix = [f, g](int64_t ca, int64_t cb) -> int64_t {
        // Each share is rounded on its own before the sum, unlike the FFactor overload, which
        // rounds one difference. With both ends 3 and f = 0.5, each share is 1.5, rounds to 2, and
        // the sum is 4.
        const int32_t pa = RoundHalfEvenToInt32(static_cast<double>(g * static_cast<float>(ca)));
        const int32_t pb = RoundHalfEvenToInt32(static_cast<double>(f * static_cast<float>(cb)));
        return Add32(pa, pb);
    };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z)};
}

std::string FInt3::ToString() const {
    return FormatFloat(ToFloat(x)) + "," + FormatFloat(ToFloat(y)) + "," + FormatFloat(ToFloat(z));
}

std::string FInt3::Serialize(std::string_view emptyStr) const {
    if (x == 0 && y == 0 && z == 0) return std::string(emptyStr);
    return JoinComponents({x, y, z});
}

void FInt3::Deserialize(std::string_view str) {
    // The order of the pointers fixes which piece of the text fills which component.
    int64_t* const out[] = {&x, &y, &z};
    ReadComponents(str, out);
}

FInt3 FInt3::Parse(std::string_view str) {
    return ParseVector(str, zero);
}

}  // namespace FIXEDMATH
