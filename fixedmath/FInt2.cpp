/*
 * Converts, measures, rescales, rotates and prints 2D vectors whose raw components are
 * thousandths. Floats enter through FromFloat and leave through ToFloat, while the arithmetic
 * between them stays on 64-bit integers. Where a length or ratio divides, the products are formed
 * first, so each component is rounded once at the end.
 */
#include "fixedmath/FInt2.h"

#include "fixedmath/FixedMath.h"
#include "fixedmath/detail/Rotation.h"
#include "fixedmath/detail/Text.h"

namespace FIXEDMATH {

using namespace detail;

FInt2 FInt2::FromFloat(float fx, float fy) noexcept {
    return {FInt(fx).i, FInt(fy).i};
}

float FInt2::ToFloat(int64_t c) noexcept {
    return static_cast<float>(c) * PrecisionFactor;
}

int64_t FInt2::magnitude() const noexcept {
    return FixedMath::Sqrt(sqrMagnitude());
}

int64_t FInt2::Distance(const FInt2& a, const FInt2& b) noexcept {
    return FixedMath::SqrtLong((a - b).sqrMagnitude());
}

void FInt2::Normalize() noexcept {
    // The factor 100 keeps two more digits in the integer root, so d is 100 times the length and
    // the 100000 below nets to 1000. (3, 4) gives s = 250000, d = 500 and the result (600, 800).
    const int64_t sx = Mul(x, 100);
    const int64_t sy = Mul(y, 100);
    const int64_t s = Add(Mul(sx, sx), Mul(sy, sy));
    if (s == 0) return;
    const int64_t d = FixedMath::Sqrt(s);
    x = RoundDiv(Mul(x, 100000), d);
    y = RoundDiv(Mul(y, 100000), d);
}

FInt2 FInt2::normalized() const noexcept {
    FInt2 copy = *this;
    copy.Normalize();
    return copy;
}

FInt2 FInt2::ClampMagnitude(const FInt2& v, int32_t maxLength) noexcept {
    const int64_t sqr = v.sqrMagnitude();
    // A zero vector returns here, so it never reaches the division by its length.
    if (sqr <= Mul(maxLength, maxLength)) return v;
    const int64_t b = FixedMath::Sqrt(sqr);
    return {RoundDiv(Mul(v.x, maxLength), b), RoundDiv(Mul(v.y, maxLength), b)};
}

FInt2 FInt2::RotatePoint(const FInt2& point, const FInt2& axis, int32_t theta) noexcept {
    return RotatePoint(point, axis, FFactor(Mul(theta, 31416), 1800000));
}

FInt2 FInt2::RotatePoint(const FInt2& point, const FInt2& axis, const FFactor& theta) noexcept {
    const RotationTerms t = RotationOf(theta);
    const int64_t dx = Sub(point.x, axis.x);
    const int64_t dy = Sub(point.y, axis.y);
    // Both products share the denominator t.q, so they are combined before the division.
    const int64_t rx = RoundDiv(Sub(Mul(t.cs, dx), Mul(t.sc, dy)), t.q);
    const int64_t ry = RoundDiv(Add(Mul(t.cs, dy), Mul(t.sc, dx)), t.q);
    return {Add(axis.x, Low32(rx)), Add(axis.y, Low32(ry))};
}

std::string FInt2::ToString() const {
    std::string out(1, '(');
    out.append(FormatFloat(ToFloat(x))).append(", ").append(FormatFloat(ToFloat(y))).append(")");
    return out;
}

std::string FInt2::Serialize(std::string_view emptyStr) const {
    // Reading the text back with Parse needs an emptyStr that it accepts, such as "empty".
    if (x == 0 && y == 0) return std::string(emptyStr);
    return JoinComponents({x, y});
}

void FInt2::Deserialize(std::string_view str) {
    int64_t* const out[] = {&x, &y};
    ReadComponents(str, out);
}

FInt2 FInt2::Parse(std::string_view str) {
    return ParseVector(str, zero);
}

}  // namespace FIXEDMATH
