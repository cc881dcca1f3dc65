/*
 * Converts numbers to text and back for the fixed-point values. Integer parsing ends in
 * ParseSigned, which returns a result code; ParseOrThrow turns that code into exceptions, while
 * TryParseInt64 reduces it to a bool. Vector text is split on '|' and parsed piece by piece, and
 * JoinComponents writes the same form back. No state is kept between calls.
 */
#include "fixedmath/detail/Text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "fixedmath/FMathErrors.h"

namespace FIXEDMATH::detail {
namespace {

constexpr bool IsBlank(char c) noexcept {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

enum class ParseResult { Ok, Format, Overflow };

// Writes out only on Ok, so a failed TryParseInt64 leaves the caller's value as it was. Needs lo
// negative and hi at least 9, or the limit arithmetic below would wrap.
ParseResult ParseSigned(std::string_view s, int64_t lo, int64_t hi, int64_t& out) noexcept {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return ParseResult::Format;
    // Accumulate the magnitude unsigned; the bound differs by one between the signs.
    const uint64_t limit =
        negative ? static_cast<uint64_t>(0) - static_cast<uint64_t>(lo) : static_cast<uint64_t>(hi);
    uint64_t mag = 0;
    bool overflow = false;
    for (const char c : s) {
        if (c < '0' || c > '9') return ParseResult::Format;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests mag * 10 + digit > limit without wrapping. With limit 2147483647 and mag
        // 214748364, digit 7 fits, but digit 8 lowers the quotient to 214748363 and overflows.
        if (mag > (limit - digit) / 10)
            overflow = true;  // keep scanning: a later bad digit is a format error
        else
            mag = mag * 10 + digit;
    }
    if (overflow) return ParseResult::Overflow;
    // Negating the unsigned magnitude reaches the minimum as well: 2^63 becomes the smallest
    // int64_t without signed overflow.
    out = negative ? static_cast<int64_t>(static_cast<uint64_t>(0) - mag) : static_cast<int64_t>(mag);
    return ParseResult::Ok;
}

int64_t ParseOrThrow(std::string_view s, int64_t lo, int64_t hi) {
    int64_t v = 0;
    switch (ParseSigned(s, lo, hi, v)) {
        case ParseResult::Ok:
            return v;
        case ParseResult::Overflow:
            throw OverflowException("Value was either too large or too small: " + std::string(s));
        case ParseResult::Format:
            break;
    }
    throw FormatException("Input string was not in a correct format: " + std::string(s));
}

}  // namespace

std::string_view Trim(std::string_view s) noexcept {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Keeps empty pieces, so there is one more piece than separators, and empty text gives one empty
// piece. The views point into the text behind s, which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

int64_t ParseInt64(std::string_view s) {
    return ParseOrThrow(s, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

int32_t ParseInt32(std::string_view s) {
    // The bounds passed to the parse are those of int32_t, so the cast cannot lose bits.
    return static_cast<int32_t>(
        ParseOrThrow(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool TryParseInt64(std::string_view s, int64_t& out) noexcept {
    return ParseSigned(s, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out) ==
           ParseResult::Ok;
}

void ReadComponents(std::string_view str, std::span<int64_t* const> out) {
    if (str.empty()) {
        for (int64_t* c : out) *c = 0;
        return;
    }
    const auto parts = Split(str, '|');
    // A failure leaves the earlier components written: for two components, "1|x" stores 1 and then
    // throws FormatException.
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (k >= parts.size())
            throw IndexOutOfRangeException("missing vector component in: " + std::string(str));
        *out[k] = ParseInt64(Trim(parts[k]));
    }
}

std::string JoinComponents(std::initializer_list<int64_t> values) {
    std::string out;
    for (const int64_t v : values) {
        // Each value prints at least one digit, so out is empty only before the first one and no
        // leading '|' appears.
        if (!out.empty()) out += '|';
        out += std::to_string(v);
    }
    return out;
}

std::string FormatFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal here too, so it prints as 0 without a sign.
    if (v == 0.0f) return "0";
    char buf[32];
    // No terminator is written, so res.ptr marks the end. Seven digits with sign, point and
    // exponent fit well inside the buffer.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    std::string out(buf, res.ptr);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

}  // namespace FIXEDMATH::detail
