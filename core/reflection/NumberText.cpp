/*
 * Converts between text and numbers or booleans without consulting the locale. The
 * optional-returning parsers trim the text and answer nullopt for malformed input; the throwing
 * forms call them and turn nullopt into an exception that quotes the untrimmed text. Integers take
 * two stages: ScanInteger yields sign, magnitude and overflow flag, then the header's templates
 * apply the range of the target type. Reals are rewritten into a string that from_chars accepts,
 * and singles are narrowed from that double. The functions share no state.
 */
#include "core/reflection/NumberText.h"

#include <charconv>
#include <cmath>

namespace Framework {
namespace {

// '\t' to '\r' is one contiguous ASCII run of five control characters, so two comparisons cover
// them.
bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Folds ASCII letters only; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// The result is a view into the caller's buffer and is empty for an all-white text.
std::string_view TrimWhite(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

namespace detail {

std::optional<ParsedInteger> ScanInteger(std::string_view text) {
    text = TrimWhite(text);
    ParsedInteger out;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        out.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Checked after the sign is removed, so a lone "-" is malformed just like an empty text.
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the product cannot wrap. With 1844674407370955161 so far, a
        // next digit 5 still fits (it gives UINT64_MAX) while 6 sets the flag. Scanning goes on
        // after an overflow, so a later bad character still makes the text malformed rather than
        // too large.
        if (out.magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) out.overflow = true;
        if (!out.overflow) out.magnitude = out.magnitude * 10 + d;
    }
    return out;
}

void ThrowIntegerFormat(std::string_view text) {
    throw FormatException("The input string '" + std::string(text) + "' was not in a correct format.");
}

// ParseInteger also ends here when the magnitude fits 64 bits but not T, such as "300" for an
// 8-bit type or "-1" for an unsigned one.
void ThrowIntegerOverflow(std::string_view text) {
    throw OverflowException("Value was either too large or too small for the type: '" + std::string(text) +
                            "'.");
}

}  // namespace detail

std::optional<double> TryParseDouble(std::string_view text) {
    text = TrimWhite(text);
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (EqualsIgnoreCase(body, "Infinity")) return negative ? -HUGE_VAL : HUGE_VAL;
    if (EqualsIgnoreCase(body, "NaN")) return std::nan("");

    // Copy the digits without group separators; from_chars checks the rest of the grammar.
    std::string clean;
    clean.reserve(body.size() + 1);
    // A leading "+" is dropped because from_chars does not accept one.
    if (negative) clean += '-';
    std::size_t i = 0;
    bool digits = false;
    // A comma counts only after a digit, and group sizes are not checked: "1,234" and "12,34" both
    // pass, while ",5" stops here with no digits and is rejected below.
    for (; i < body.size() && (IsDigit(body[i]) || (body[i] == ',' && digits)); ++i) {
        if (body[i] != ',') {
            clean += body[i];
            digits = true;
        }
    }
    if (i < body.size() && body[i] == '.') {
        clean += body[i++];
        for (; i < body.size() && IsDigit(body[i]); ++i) {
            clean += body[i];
            digits = true;
        }
    }
    // Digits on either side of the point suffice: "5." and ".5" pass, "." does not.
    if (!digits) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        clean += body[i++];
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) clean += body[i++];
        const std::size_t expStart = i;
        for (; i < body.size() && IsDigit(body[i]); ++i) clean += body[i];
        if (i == expStart) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;

    double value = 0.0;
    const auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (r.ptr != clean.data() + clean.size()) return std::nullopt;
    // from_chars leaves value untouched in this case, so the result is chosen from the text:
    // "-1e400" gives negative infinity, "1e-400" gives zero.
    if (r.ec == std::errc::result_out_of_range) {
        // Past the largest double (infinity) or below the smallest (zero), with its sign.
        const std::size_t e = clean.find_first_of("eE");
        const std::string_view mantissa = std::string_view(clean).substr(0, e);
        const bool atLeastOne =
            mantissa.substr(0, mantissa.find('.')).find_first_of("123456789") != std::string_view::npos;
        // The search starts at the exponent so that the sign of the number itself is not taken for
        // the exponent's.
        const bool positiveExponent = e != std::string::npos && clean.find('-', e) == std::string::npos;
        const bool huge = e == std::string::npos ? atLeastOne : positiveExponent;
        const double magnitude = huge ? HUGE_VAL : 0.0;
        return negative ? -magnitude : magnitude;
    }
    if (r.ec != std::errc()) return std::nullopt;
    return value;
}

std::optional<float> TryParseSingle(std::string_view text) {
    const auto d = TryParseDouble(text);
    if (!d) return std::nullopt;
    return static_cast<float>(*d);
}

// Numbers beyond the double range do not throw; "1e400" returns infinity.
double ParseDouble(std::string_view text) {
    if (auto v = TryParseDouble(text)) return *v;
    throw FormatException("The input string '" + std::string(text) + "' was not in a correct format.");
}

float ParseSingle(std::string_view text) {
    return static_cast<float>(ParseDouble(text));
}

// NUL padding is stripped after the white space, so "True" followed by NUL bytes still matches.
std::optional<bool> TryParseBoolean(std::string_view text) {
    text = TrimWhite(text);
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    if (EqualsIgnoreCase(text, "True")) return true;
    if (EqualsIgnoreCase(text, "False")) return false;
    return std::nullopt;
}

bool ParseBoolean(std::string_view text) {
    if (auto v = TryParseBoolean(text)) return *v;
    throw FormatException("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
}

// The text must fit the 64-byte buffer, which the 7 and 15 digits of the header's overloads do.
std::string FormatGeneral(double value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    std::string out(buf, r.ptr);
    // NaN and the infinities have already returned, so an 'e' here can only be the exponent mark.
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

}  // namespace Framework
