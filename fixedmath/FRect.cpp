/*
 * Prints a rectangle's four raw integers as text. Both ToString forms end in FormatRaw, which
 * reads the format again for each value, takes the sign apart and builds the digits from an
 * unsigned magnitude, so no floating point is involved. A bad format throws before any text is
 * returned.
 */
#include "fixedmath/FRect.h"

#include <cctype>

#include "fixedmath/FMathErrors.h"

namespace FIXEDMATH {
namespace {

std::string Digits(uint64_t v, int base, bool upper) {
    const char* const set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    // The body runs once even for zero, so 0 prints as "0" and not as empty text.
    do {
        s.insert(s.begin(), set[v % static_cast<uint64_t>(base)]);
        v /= static_cast<uint64_t>(base);
    } while (v != 0);
    return s;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // Counts from the right: in 1234567 commas go before k = 1 and k = 4, giving 1,234,567.
        if (k != 0 && (digits.size() - k) % 3 == 0) out += ',';
        out += digits[k];
    }
    return out;
}

std::string Padded(std::string digits, int width) {
    if (width <= static_cast<int>(digits.size())) return digits;
    return std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

// The standard integer formats of the data tools' reports.
std::string FormatRaw(int64_t v, std::string_view format) {
    if (format.empty()) return std::to_string(v);
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    int precision = -1;
    for (const char c : format.substr(1)) {
        // The limit is tested before each digit is added, capping the precision at 99: F99 passes,
        // F100 throws at its last digit.
        if (!std::isdigit(static_cast<unsigned char>(c)) || precision > 9)
            throw FormatException("Format specifier was invalid: " + std::string(format));
        precision = (precision < 0 ? 0 : precision * 10) + (c - '0');
    }
    const bool negative = v < 0;
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude 2^63
    // has no signed form.
    const uint64_t mag = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    const std::string sign = negative ? "-" : "";
    switch (kind) {
        case 'G':
            return std::to_string(v);
        case 'D':
            return sign + Padded(Digits(mag, 10, true), precision);
        case 'F':
        case 'N': {
            const int decimals = precision < 0 ? 2 : precision;
            std::string d = Digits(mag, 10, true);
            if (kind == 'N') d = Grouped(d);
            // The raw value is a whole number, so its decimals are literal zeros: 5 with F2 gives
            // 5.00.
            if (decimals > 0) d.append(1, '.').append(static_cast<std::size_t>(decimals), '0');
            return sign + d;
        }
        case 'X':
            // Hex shows the two's-complement bits without a sign, so -1 with X gives sixteen F
            // digits.
            return Padded(Digits(static_cast<uint64_t>(v), 16, format[0] == 'X'), precision);
        default:
            throw FormatException("Format specifier was invalid: " + std::string(format));
    }
}

}  // namespace

std::string FRect::ToString() const {
    return ToString("F2");
}

std::string FRect::ToString(std::string_view format) const {
    return "(x:" + FormatRaw(m_XMin, format) + ", y:" + FormatRaw(m_YMin, format) +
           ", width:" + FormatRaw(m_Width, format) + ", height:" + FormatRaw(m_Height, format) + ")";
}

}  // namespace FIXEDMATH
