#pragma once
// Decimal soft float for configuration values: symbol * ui * 1000^exp. The normal form
// holds two base-1000 digits (1000 <= ui <= 999,999); only the single-integer constructor
// and the arithmetic normalise. No floating point in the arithmetic.
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedmath/FFactor.h"
#include "fixedmath/FInt.h"

namespace FIXEDMATH {

struct FFloat {
    int64_t ui = 0;      // magnitude
    int32_t exp = 0;     // power of 1000
    int32_t symbol = 1;  // +1 or -1; zero carries +1

    static constexpr int64_t BASE_OFFSET = 1000;
    static constexpr int64_t BASE_OFFSET_SQUARE = 1000000;
    static constexpr int64_t BASE_LIMIT_SQUARE = 999999;
    static constexpr int64_t BASE_OFFSET_CUBE = 1000000000;

    static constexpr FFloat zero() noexcept { return {0, 0, 1}; }
    static constexpr FFloat one() noexcept { return {1, 0, 1}; }

    constexpr FFloat() noexcept = default;
    constexpr FFloat(int64_t ui_, int32_t exp_, int32_t symbol_) noexcept
        : ui(ui_), exp(exp_), symbol(symbol_) {}
    constexpr FFloat(int64_t i, int32_t exp_) noexcept
        : ui(detail::Abs(i)), exp(exp_), symbol(i < 0 ? -1 : 1) {}
    // |i| at exponent 0, then stripped: 1,234,567,890 gives 1234 at exponent 2.
    explicit FFloat(int64_t i) noexcept : FFloat(i, 0) { Strip(); }
    // An integer at exponent 0, not stripped (what the readers build from integer cells).
    static constexpr FFloat FromInteger(int64_t i) noexcept { return FFloat(i, 0); }
    // Raw thousandths: |raw| at exponent -1.
    constexpr FFloat(FInt v) noexcept : FFloat(v.i, -1) {}
    // nom / den by the soft-float division.
    FFloat(FFactor f) noexcept;

    explicit operator int64_t() const noexcept { return GetExpectBase(0); }
    // Low 32 bits of the magnitude at exponent 0, times symbol.
    explicit operator int32_t() const noexcept;
    // The value in thousandths, truncated toward zero.
    explicit operator FInt() const noexcept;
    // 1000^-exp as denominator; below exponent -6 the numerator is cut to keep it in range.
    explicit operator FFactor() const noexcept;

    constexpr int64_t base_i() const noexcept { return detail::Mul(ui, symbol); }
    double raw() const noexcept;
    // The signed mantissa restated at exponent p_exp (truncating toward zero going down).
    int64_t GetExpectBase(int32_t p_exp) const noexcept;

    void Normalize() noexcept;  // one step up when ui < 1000
    void Strip() noexcept;      // down to ui < 1,000,000

    friend FFloat operator+(FFloat a, FFloat b) noexcept;
    friend FFloat operator-(FFloat a, FFloat b) noexcept;
    friend FFloat operator*(FFloat a, FFloat b) noexcept;
    friend FFloat operator/(FFloat a, FFloat b) noexcept;
    friend constexpr FFloat operator-(FFloat a) noexcept { return {a.ui, a.exp, -a.symbol}; }

    // Every comparison goes through the difference a - b.
    friend bool operator==(const FFloat& a, const FFloat& b) noexcept { return (a - b).ui == 0; }
    friend bool operator<(const FFloat& a, const FFloat& b) noexcept { return (a - b).base_i() < 0; }
    friend bool operator>(const FFloat& a, const FFloat& b) noexcept { return (a - b).base_i() > 0; }
    friend bool operator<=(const FFloat& a, const FFloat& b) noexcept { return (a - b).base_i() <= 0; }
    friend bool operator>=(const FFloat& a, const FFloat& b) noexcept { return (a - b).base_i() >= 0; }
    static FFloat Min(const FFloat& a, const FFloat& b) noexcept { return (a - b).symbol == -1 ? a : b; }
    static FFloat Max(const FFloat& a, const FFloat& b) noexcept { return (a - b).symbol == -1 ? b : a; }

    bool Equals(const FFloat& other) const noexcept { return *this == other; }
    int32_t CompareTo(const FFloat& other) const noexcept;
    constexpr int32_t GetHashCode() const noexcept {
        return static_cast<int32_t>(static_cast<uint32_t>(ui) * static_cast<uint32_t>(symbol) * 49157u +
                                    static_cast<uint32_t>(exp) * 98317u);
    }
    constexpr FIXED_NUMBER_TYPE type() const noexcept { return FIXED_NUMBER_TYPE::FFLOAT; }

    std::string ToString() const;                            // 1500+e-1
    std::string Serialize(std::string_view emptyStr) const;  // 1500^-1; zero too, emptyStr unused
    // mantissa "^" exponent; FormatException "Invalide FFloat format: <text>" when "^" is
    // missing or first. The mantissa is read as a 64-bit integer, the exponent as 32-bit.
    void Deserialize(std::string_view str);
};

}  // namespace FIXEDMATH
