/*
 * Does decimal soft-float arithmetic on a magnitude, a sign and a power of 1000, in integers
 * except for raw(). Addition and subtraction share AddSigned, which aligns the exponents first;
 * products and quotients strip their operands, then combine magnitudes and exponents separately.
 * Computed results are stripped again, which truncates the lowest digits, and comparison rests on
 * subtraction.
 */
#include "fixedmath/FFloat.h"

#include "fixedmath/FMathErrors.h"
#include "fixedmath/detail/Text.h"

namespace FIXEDMATH {

using namespace detail;

namespace {

constexpr int32_t kMaxFactorDigits = 6;  // 1000^6 = 10^18 still fits a denominator

// Restates m from exponent `from` at exponent `to`. Stops once the value is 0: further
// steps would not change it (a wrapped product that reaches 0 stays 0).
int64_t Restate(int64_t m, int64_t from, int64_t to) noexcept {
    // Lowering the exponent multiplies and may wrap; raising it divides and drops digits, so 1500
    // from -1 to 0 gives 1.
    for (; from > to && m != 0; --from) m = Mul(m, FFloat::BASE_OFFSET);
    for (; from < to && m != 0; ++from) m /= FFloat::BASE_OFFSET;
    return m;
}

FFloat Raised(FFloat v) noexcept {
    if (v.ui < FFloat::BASE_OFFSET) v.Normalize();
    return v;
}

FFloat Stripped(FFloat v) noexcept {
    v.Strip();
    return v;
}

FFloat FromSum(int64_t s, int32_t exp) noexcept {
    FFloat r(s, exp);
    r.Strip();
    return r;
}

// a + sign * b, by the steps shared by addition and subtraction.
FFloat AddSigned(FFloat a, FFloat b, int32_t sign) noexcept {
    a = Raised(a);
    b = Raised(b);
    b.symbol *= sign;
    // Widened to 64 bits so that the difference of two extreme exponents cannot overflow.
    const int64_t d = static_cast<int64_t>(a.exp) - b.exp;
    // Two steps apart, a stripped operand is worth less than one unit of the other and is dropped.
    // The sign is already applied to b, so returning it is right for subtraction too.
    if (d > 1) return a;
    if (d < -1) return b;
    const int64_t ta = a.base_i();
    const int64_t tb = b.base_i();
    if (d == 0) return FromSum(Add(ta, tb), a.exp);
    // Works at the lower exponent to keep its digits: 1500 at 0 plus 2000 at -1 is 1,502,000 at
    // -1, stripped to 1502 at 0.
    if (d == 1) return FromSum(Add(Mul(ta, FFloat::BASE_OFFSET), tb), b.exp);
    return FromSum(Add(ta, Mul(tb, FFloat::BASE_OFFSET)), a.exp);
}

}  // namespace

FFloat::FFloat(FFactor f) noexcept : FFloat(FFloat(f.nom, 0) / FFloat(f.den, 0)) {}

FFloat::operator int32_t() const noexcept {
    return Mul32(Narrow32(Restate(ui, exp, 0)), symbol);
}

FFloat::operator FInt() const noexcept {
    // A stripped magnitude is below 1000^2, so at exponent -3 or less it is under one thousandth.
    if (exp < -2) return FInt(0);
    if (exp == -2) return FInt(Mul(symbol, ui / BASE_OFFSET));
    return FInt(GetExpectBase(-1));
}

FFloat::operator FFactor() const noexcept {
    if (exp >= 0) return {GetExpectBase(0), 1};
    int64_t den = 1;
    // Exponent -1 gives 1000, so 1500 at -1 becomes 1500/1000. The step limit keeps den within 64
    // bits.
    for (int32_t k = 0; k < -static_cast<int64_t>(exp) && k < kMaxFactorDigits; ++k) den *= BASE_OFFSET;
    const int64_t nom = exp < -kMaxFactorDigits ? GetExpectBase(-kMaxFactorDigits) : base_i();
    return {nom, den};
}

double FFloat::raw() const noexcept {
    double v = static_cast<double>(base_i());
    // Bounded: past about 110 steps the value is 0 or infinite and stays so.
    for (int64_t k = exp; k > 0 && v != 0.0 && v - v == 0.0; --k) v *= 1000.0;
    for (int64_t k = exp; k < 0 && v != 0.0; ++k) v /= 1000.0;
    return v;
}

int64_t FFloat::GetExpectBase(int32_t p_exp) const noexcept {
    return Restate(base_i(), exp, p_exp);
}

void FFloat::Normalize() noexcept {
    if (ui >= BASE_OFFSET) return;
    ui = Mul(ui, BASE_OFFSET);
    exp = Sub32(exp, 1);
}

void FFloat::Strip() noexcept {
    while (ui >= BASE_OFFSET_SQUARE) {
        ui /= BASE_OFFSET;
        exp = Add32(exp, 1);
    }
}

FFloat operator+(FFloat a, FFloat b) noexcept {
    return AddSigned(a, b, 1);
}

FFloat operator-(FFloat a, FFloat b) noexcept {
    return AddSigned(a, b, -1);
}

FFloat operator*(FFloat a, FFloat b) noexcept {
    a = Stripped(a);
    b = Stripped(b);
    // Stripped magnitudes are below 10^6, so their product stays under 10^12.
    FFloat r(Mul(a.ui, b.ui), Add32(a.exp, b.exp), a.symbol * b.symbol);
    r.Strip();
    return r;
}

FFloat operator/(FFloat a, FFloat b) noexcept {
    a = Stripped(a);
    b = Stripped(b);
    // Scaling by 1000^3 keeps digits in the integer quotient, and the exponent drops by 3 to
    // match: 1/4 gives 250,000,000 at -3, stripped to 250,000 at -2. A zero divisor gives 0.
    const int64_t q = b.ui == 0 ? 0 : TruncDiv(Mul(a.ui, FFloat::BASE_OFFSET_CUBE), b.ui);
    FFloat r(q, Sub32(Sub32(a.exp, b.exp), 3), a.symbol * b.symbol);
    r.Strip();
    return r;
}

int32_t FFloat::CompareTo(const FFloat& other) const noexcept {
    const FFloat d = *this - other;
    return d.ui == 0 ? 0 : d.symbol;
}

std::string FFloat::ToString() const {
    return std::to_string(base_i()) + "+e" + std::to_string(exp);
}

std::string FFloat::Serialize(std::string_view) const {
    return std::to_string(base_i()) + "^" + std::to_string(exp);
}

void FFloat::Deserialize(std::string_view str) {
    if (str.empty()) {
        *this = zero();
        return;
    }
    const auto at = str.find('^');
    if (at == std::string_view::npos || at == 0)
        throw FormatException("Invalide FFloat format: " + std::string(str));
    // Both pieces are read before the assignment, so a failure leaves the old value in place.
    const int64_t m = ParseInt64(str.substr(0, at));
    const int32_t e = ParseInt32(str.substr(at + 1));
    *this = FFloat(m, e);
}

}  // namespace FIXEDMATH
