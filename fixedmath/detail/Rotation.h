#pragma once
// The table sine and cosine of an angle put over one common denominator, as the vector
// rotations use them: x' = (cs * x - sc * y) / q, y' = (cs * y + sc * x) / q.
#include <cstdint>

#include "fixedmath/FixedMath.h"

namespace FIXEDMATH::detail {

struct RotationTerms {
    int64_t cs;  // c.nom * s.den
    int64_t sc;  // c.den * s.nom
    int64_t q;   // c.den * s.den
};

inline RotationTerms RotationOf(const FFactor& angle) noexcept {
    FFactor s;
    FFactor c;
    FixedMath::sincos(s, c, angle);
    return {Mul(c.nom, s.den), Mul(c.den, s.nom), Mul(c.den, s.den)};
}

}  // namespace FIXEDMATH::detail
