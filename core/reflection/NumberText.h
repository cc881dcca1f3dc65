#pragma once
// Number and boolean texts the way the client's data files and settings write them: invariant
// culture, "." as the decimal point, "True"/"False". The Parse forms throw FormatException for a
// text of the wrong form and OverflowException for a number outside its type; the TryParse forms
// answer false instead.
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/reflection/Format.h"

namespace Framework {

using System::OverflowException;

namespace detail {
// Optional sign and decimal digits with white space around them; `negative` tells the sign.
// nullopt for a malformed text; the magnitude saturates at UINT64_MAX + overflow flag.
struct ParsedInteger {
    bool negative = false;
    bool overflow = false;
    std::uint64_t magnitude = 0;
};
std::optional<ParsedInteger> ScanInteger(std::string_view text);
[[noreturn]] void ThrowIntegerFormat(std::string_view text);
[[noreturn]] void ThrowIntegerOverflow(std::string_view text);
}  // namespace detail

// Signed or unsigned integer of any width: white space, one optional sign, decimal digits.
template <std::integral T>
requires(!std::same_as<T, bool>) std::optional<T> TryParseInteger(std::string_view text) {
    const auto scanned = detail::ScanInteger(text);
    if (!scanned || scanned->overflow) return std::nullopt;
    const std::uint64_t m = scanned->magnitude;
    if constexpr (std::is_signed_v<T>) {
        using U = std::make_unsigned_t<T>;
        const auto limit = static_cast<std::uint64_t>(static_cast<U>(std::numeric_limits<T>::max()));
        if (scanned->negative) {
            if (m > limit + 1) return std::nullopt;
            if (m == 0) return static_cast<T>(0);
            return static_cast<T>(-static_cast<T>(m - 1) - 1);
        }
        if (m > limit) return std::nullopt;
        return static_cast<T>(m);
    } else {
        if (scanned->negative && m != 0) return std::nullopt;
        if (m > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(m);
    }
}

template <std::integral T>
requires(!std::same_as<T, bool>) T ParseInteger(std::string_view text) {
    if (auto v = TryParseInteger<T>(text)) return *v;
    const auto scanned = detail::ScanInteger(text);
    if (!scanned) detail::ThrowIntegerFormat(text);
    detail::ThrowIntegerOverflow(text);
}

// Decimal number with optional sign, group separators "," in the integer part, fraction and
// exponent, or "Infinity" / "NaN"; white space around it. Out-of-range values become infinity.
std::optional<double> TryParseDouble(std::string_view text);
std::optional<float> TryParseSingle(std::string_view text);
double ParseDouble(std::string_view text);
float ParseSingle(std::string_view text);

// "True" or "False" in any letter case, white space around it allowed.
std::optional<bool> TryParseBoolean(std::string_view text);
bool ParseBoolean(std::string_view text);
inline const char* BooleanToString(bool v) {
    return v ? "True" : "False";
}

// General format with at most `precision` significant digits, no trailing zeros, exponent form
// ("1E+15", "1E-05") when the exponent is below -5 or not below the precision: 7 digits for
// single precision, 15 for double precision.
std::string FormatGeneral(double value, int precision);
inline std::string FormatGeneral(float value) {
    return FormatGeneral(static_cast<double>(value), 7);
}
inline std::string FormatGeneral(double value) {
    return FormatGeneral(value, 15);
}

// Leading and trailing white space (tab, line feed, vertical tab, form feed, carriage return,
// blank) removed.
std::string_view TrimWhite(std::string_view text);

}  // namespace Framework
