#pragma once
// Exact ratio nom/den of two 64-bit integers: angles in radians, table results in
// ten-thousandths, scale factors. Arithmetic multiplies out and never reduces; only strip()
// shrinks the parts. Products wrap in 64 bits.
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedmath/FInt.h"

namespace FIXEDMATH {

struct FFactor {
    int64_t nom = 0;
    int64_t den = 1;

    // Writable: the scripts may assign them (main thread only). Read by the angle helpers.
    static FFactor zero;
    static FFactor one;
    static FFactor pi;
    static FFactor twoPi;

    constexpr FFactor() noexcept = default;
    constexpr FFactor(int64_t n, int64_t d) noexcept : nom(n), den(d) {}

    // Rounding division narrowed to its low 32 bits, sign-extended.
    constexpr explicit operator FInt() const noexcept {
        return FInt(detail::Low32(detail::RoundDiv(nom, den)));
    }
    constexpr int32_t roundInt() const noexcept { return detail::Narrow32(detail::RoundDiv(nom, den)); }
    constexpr int32_t integer() const noexcept { return detail::Narrow32(detail::TruncDiv(nom, den)); }
    float single() const noexcept;  // double quotient narrowed to float
    double d() const noexcept;

    constexpr FFactor Inverse() const noexcept { return {den, nom}; }
    constexpr bool IsZero() const noexcept { return nom == 0; }
    bool IsPositive() const;  // report a zero denominator first
    bool IsNegative() const;

    // Halves both parts while both are large; see FFactor.cpp.
    void strip() noexcept;

    friend constexpr FFactor operator+(FFactor a, FFactor b) noexcept {
        using namespace detail;
        return {Add(Mul(a.nom, b.den), Mul(a.den, b.nom)), Mul(a.den, b.den)};
    }
    friend constexpr FFactor operator+(FFactor a, int64_t k) noexcept {
        return {detail::Add(a.nom, detail::Mul(a.den, k)), a.den};
    }
    friend constexpr FFactor operator-(FFactor a, FFactor b) noexcept {
        using namespace detail;
        return {Sub(Mul(a.nom, b.den), Mul(a.den, b.nom)), Mul(a.den, b.den)};
    }
    friend constexpr FFactor operator-(FFactor a, int64_t k) noexcept {
        return {detail::Sub(a.nom, detail::Mul(a.den, k)), a.den};
    }
    friend constexpr FFactor operator-(int64_t k, FFactor a) noexcept {
        return {detail::Sub(detail::Mul(k, a.den), a.nom), a.den};
    }
    friend constexpr FFactor operator*(FFactor a, FFactor b) noexcept {
        return {detail::Mul(a.nom, b.nom), detail::Mul(a.den, b.den)};
    }
    friend constexpr FFactor operator*(FFactor a, int64_t k) noexcept {
        return {detail::Mul(a.nom, k), a.den};
    }
    friend constexpr FFactor operator/(FFactor a, FFactor b) noexcept {
        return {detail::Mul(a.nom, b.den), detail::Mul(a.den, b.nom)};
    }
    friend constexpr FFactor operator/(FFactor a, int64_t k) noexcept {
        return {a.nom, detail::Mul(a.den, k)};
    }
    friend constexpr FFactor operator/(int64_t k, FFactor a) noexcept {
        return {detail::Mul(k, a.den), a.nom};
    }
    friend constexpr FFactor operator-(FFactor a) noexcept { return {detail::Neg(a.nom), a.den}; }

    // An integer on the left scales it and rounds back to an integer.
    friend constexpr FInt operator*(int64_t k, FFactor a) noexcept {
        return FInt(detail::RoundDiv(detail::Mul(k, a.nom), a.den));
    }
    friend constexpr FInt operator*(FInt v, FFactor a) noexcept {
        return FInt(detail::RoundDiv(detail::Mul(v.i, a.nom), a.den));
    }
    friend constexpr FInt operator/(FInt v, FFactor a) noexcept {
        return FInt(detail::RoundDiv(detail::Mul(v.i, a.den), a.nom));
    }

    // Cross-multiplied comparisons. 1/2 equals 2/4; a zero denominator equals anything with a
    // zero numerator or denominator. The order flips when the denominators' signs differ.
    friend constexpr bool operator==(FFactor a, FFactor b) noexcept {
        return detail::Mul(a.nom, b.den) == detail::Mul(a.den, b.nom);
    }
    friend constexpr bool operator<(FFactor a, FFactor b) noexcept {
        return Cross(a, b, [](int64_t l, int64_t r) { return l < r; });
    }
    friend constexpr bool operator>(FFactor a, FFactor b) noexcept {
        return Cross(a, b, [](int64_t l, int64_t r) { return l > r; });
    }
    friend constexpr bool operator<=(FFactor a, FFactor b) noexcept {
        return Cross(a, b, [](int64_t l, int64_t r) { return l <= r; });
    }
    friend constexpr bool operator>=(FFactor a, FFactor b) noexcept {
        return Cross(a, b, [](int64_t l, int64_t r) { return l >= r; });
    }

    friend constexpr bool operator==(FFactor a, int64_t k) noexcept { return a.nom == detail::Mul(a.den, k); }
    friend constexpr bool operator<(FFactor a, int64_t k) noexcept {
        return a.den > 0 ? a.nom < detail::Mul(a.den, k) : a.nom > detail::Mul(a.den, k);
    }
    friend constexpr bool operator>(FFactor a, int64_t k) noexcept {
        return a.den > 0 ? a.nom > detail::Mul(a.den, k) : a.nom < detail::Mul(a.den, k);
    }
    friend constexpr bool operator<=(FFactor a, int64_t k) noexcept {
        return a.den > 0 ? a.nom <= detail::Mul(a.den, k) : a.nom >= detail::Mul(a.den, k);
    }
    friend constexpr bool operator>=(FFactor a, int64_t k) noexcept {
        return a.den > 0 ? a.nom >= detail::Mul(a.den, k) : a.nom <= detail::Mul(a.den, k);
    }

    constexpr bool Equals(FFactor other) const noexcept { return *this == other; }
    constexpr int32_t CompareTo(FFactor other) const noexcept {
        if (*this == other) return 0;
        return *this > other ? 1 : -1;
    }
    constexpr int32_t GetHashCode() const noexcept {
        return static_cast<int32_t>(static_cast<uint32_t>(FInt(nom).GetHashCode()) * 49157u +
                                    static_cast<uint32_t>(FInt(den).GetHashCode()) * 98317u);
    }
    constexpr FIXED_NUMBER_TYPE type() const noexcept { return FIXED_NUMBER_TYPE::FFACTOR; }

    std::string ToString() const;  // single() in general format: pi prints 3.1416
    std::string Serialize(std::string_view emptyStr) const;
    // "", "n" or "nom:den" (pieces trimmed, later pieces ignored). nom is stored before den
    // is parsed; a zero den is reported through the log sink and kept.
    void Deserialize(std::string_view str);
    static FFactor Parse(std::string_view str);  // as Deserialize, without the report

private:
    template <class Op>
    static constexpr bool Cross(FFactor a, FFactor b, Op op) noexcept {
        const int64_t l = detail::Mul(a.nom, b.den);
        const int64_t r = detail::Mul(b.nom, a.den);
        return (a.den > 0) == (b.den > 0) ? op(l, r) : op(r, l);
    }
};

inline FFactor FFactor::zero{0, 1};
inline FFactor FFactor::one{1, 1};
inline FFactor FFactor::pi{31416, 10000};
inline FFactor FFactor::twoPi{62832, 10000};

constexpr FInt::operator FFactor() const noexcept {
    return FFactor(i, 1);
}

}  // namespace FIXEDMATH
