// Util: conversions, text measures, hashing and time.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <random>
#include <regex>
#include <stdexcept>

#include "platform/Md5.h"
#include "scriptapi/Util.h"

namespace Orvane::Lua {

namespace {

// Returns a view into the caller's text, so that text must outlive it. Only ASCII blanks are cut;
// a text of blanks alone becomes empty.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

[[noreturn]] void BadFormat() {
    throw std::invalid_argument("Input string was not in a correct format.");
}

template <class I>
[[noreturn]] void Overflow() {
    throw std::out_of_range(std::string("Value was either too large or too small for an ") +
                            (sizeof(I) == 4 ? "Int32." : "Int64."));
}

// Shared by Int and Long. Null counts as 0 and a bool as 0 or 1; a number outside the target type
// throws instead of wrapping. A fraction is rounded when it arrives as a number but refused as
// text: 12.5 gives 12, "12.5" throws.
template <class I>
I IntegerOf(const Framework::Value& o) {
    using Framework::ValueKind;
    switch (o.Kind()) {
        case ValueKind::Null:
            return 0;
        case ValueKind::Bool:
            return o.AsBool() ? 1 : 0;
        case ValueKind::Int: {
            const std::int64_t v = o.AsInt();
            if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) Overflow<I>();
            return static_cast<I>(v);
        }
        case ValueKind::Float: {
            // So 2.5 gives 2 and 3.5 gives 4.
            const double r = std::nearbyint(o.AsDouble());  // the default mode: halves to even
            // Both bounds are powers of two, exact as doubles.
            const double lo = static_cast<double>(std::numeric_limits<I>::min());
            // The upper bound is written as -lo because the largest int64 has no exact double,
            // while 2^63 has. For int32 the test is r < 2147483648. It is phrased as a negation so
            // that NaN, which fails each comparison, also throws.
            if (!(r >= lo && r < -lo)) Overflow<I>();
            return static_cast<I>(r);
        }
        case ValueKind::String: {
            std::string_view s = Trim(o.AsString());
            // from_chars does not take a leading plus, so one is removed by hand; a second one is
            // an error.
            if (!s.empty() && s.front() == '+') s.remove_prefix(1);
            if (s.empty() || s.front() == '+') BadFormat();
            I v = 0;
            const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            // The end position is tested before the error code. A number that is too large is
            // still consumed to its last digit, so "99999999999" as an int32 gets past this line
            // and reports overflow, while "12x" stops early and is a format error.
            if (end != s.data() + s.size()) BadFormat();
            if (ec == std::errc::result_out_of_range) Overflow<I>();
            if (ec != std::errc()) BadFormat();
            return v;
        }
        default:
            throw std::invalid_argument("the value is not a number");
    }
}

// One generator for both Random overloads, seeded from the random device on first use.
std::mt19937& Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// The code points of UTF-8 text; a byte that starts no valid sequence stands for one point.
template <class F>
void ForEachCodePoint(std::string_view s, F&& f) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the sequence length; 0 marks a byte that cannot
        // start one.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = n > 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            // Each continuation byte adds six bits. For E2 82 AC the value goes from 2 to 0x82 to
            // 0x20AC, the euro sign.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            f(char32_t{0xFFFD});
            // Moves on by one byte only, so a valid character right after a broken one is still
            // read.
            ++i;
            continue;
        }
        f(cp);
        i += n;
    }
}

// Fixed-point text with `decimals` places; an exact tie rounds away from zero.
std::string Fixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Every digit that can decide a tie at the first places is exact in 80 places.
    char buf[512];
    // Works on the magnitude and adds the sign at the end, which makes rounding symmetric about
    // zero. The largest double has 309 digits before the point, so with 80 places the text fits
    // the buffer.
    std::snprintf(buf, sizeof buf, "%.80f", std::fabs(value));
    std::string digits(buf);
    const std::size_t dot = digits.find('.');
    std::string intPart = digits.substr(0, dot);
    std::string frac = digits.substr(dot + 1, static_cast<std::size_t>(decimals));
    const std::string rest = digits.substr(dot + 1 + static_cast<std::size_t>(decimals));
    // The first dropped digit is enough to decide: 5 or more is at least half. With one place 0.25
    // gives 0.3, while 9.95, held as slightly less, gives 9.9.
    bool up = !rest.empty() && rest[0] >= '5';
    std::string all = intPart + frac;
    if (up) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<std::size_t>(i)] == '9') {
                all[static_cast<std::size_t>(i)] = '0';
            } else {
                ++all[static_cast<std::size_t>(i)];
                break;
            }
        }
        // Gets here when all digits were nines. For 9.96 with one place, "99" turns to "00" and
        // then "100"; the integer length, worked out after the insert, is 2, which gives "10.0".
        if (i < 0) all.insert(all.begin(), '1');
    }
    const std::size_t intLen = all.size() - static_cast<std::size_t>(decimals);
    std::string out = std::signbit(value) ? "-" : "";
    out += all.substr(0, intLen);
    if (decimals > 0) out.append(".").append(all, intLen);
    return out;
}

}  // namespace

int32_t Util::Int(const Framework::Value& o) {
    return IntegerOf<int32_t>(o);
}

int64_t Util::Long(const Framework::Value& o) {
    return IntegerOf<int64_t>(o);
}

// Converts and rounds to two decimals, halves to even: 0.125 gives 0.12. Text may have a fraction
// or an exponent; text out of double's range is reported as a format error, unlike in Int.
float Util::Float(const Framework::Value& o) {
    double v = 0;
    using Framework::ValueKind;
    switch (o.Kind()) {
        case ValueKind::Null:
            break;
        case ValueKind::Bool:
            v = o.AsBool() ? 1 : 0;
            break;
        case ValueKind::Int:
        case ValueKind::Float:
            v = o.AsDouble();
            break;
        case ValueKind::String: {
            std::string_view s = Trim(o.AsString());
            if (!s.empty() && s.front() == '+') s.remove_prefix(1);
            const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (s.empty() || end != s.data() + s.size() || ec != std::errc()) BadFormat();
            break;
        }
        default:
            throw std::invalid_argument("the value is not a number");
    }
    // Narrowing to single precision comes before rounding, so the rounding sees the value a float
    // can hold. Infinity and NaN are returned without rounding.
    const double single = static_cast<float>(v);
    if (!std::isfinite(single)) return static_cast<float>(single);
    return static_cast<float>(std::nearbyint(single * 100.0) / 100.0);
}

// The upper bound is left out: 3 and 6 give 3, 4 or 5. An empty or reversed range gives min
// instead of throwing.
int32_t Util::Random(int32_t min, int32_t max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int32_t>(d(Engine()));
}

// Here max itself can come up, unlike in the integer overload. The distribution excludes its upper
// end, so that end is moved to the next double, and the result is capped at max after narrowing.
// The negated test also returns min when a bound is NaN.
float Util::Random(float min, float max) {
    if (!(max > min)) return min;
    std::uniform_real_distribution<double> d(min, std::nextafter(static_cast<double>(max), HUGE_VAL));
    return std::min(static_cast<float>(d(Engine())), max);
}

// Takes what follows the last underscore: "a_b_12" gives "12". Without an underscore the whole
// text is returned; with one at the end the result is empty.
std::string Util::Uid(std::string_view uid) {
    const std::size_t at = uid.rfind('_');
    return std::string(at == std::string_view::npos ? uid : uid.substr(at + 1));
}

int64_t Util::GetTime() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t Util::GetTextLength(std::string_view text) {
    int32_t length = 0;
    // Counted per UTF-16 unit as the ASCII encoder sees the text: a character outside the basic
    // plane is two units, each a "?" that counts 2.
    ForEachCodePoint(text, [&](char32_t cp) { length += cp < 0x80 ? 1 : cp < 0x10000 ? 2 : 4; });
    return length;
}

int32_t Util::GetCountryAutoID(std::string_view text) {
    // Counted and coded per UTF-16 unit, as the ASCII encoder sees the text.
    std::vector<int> units;
    ForEachCodePoint(text, [&](char32_t cp) {
        if (cp >= 0x10000) {
            units.push_back('?');
            units.push_back('?');
        } else {
            units.push_back(cp < 0x80 ? static_cast<int>(cp) : '?');
        }
    });
    // Only a text of exactly two units has an ID. Their decimal codes are joined as text, not
    // added: "AB" gives 65 and 66, so 6566. A single character outside the basic plane also makes
    // two units and gives 6363.
    if (units.size() != 2) return 0;
    return std::stoi(std::to_string(units[0]) + std::to_string(units[1]));
}

// Types 3 and 4 divide by ten and add a percent sign, so the value is in tenths of a percent: 125
// gives "12%" for type 3, rounded down, and "12.5%" for type 4. Type 1 rounds up, so 12.1 gives
// 13.
std::string Util::GetPropertyFormat(double value, int32_t type) {
    switch (type) {
        case 1:
            return Framework::NumberToString(std::ceil(value));
        case 2:
            return Fixed(value, 1);
        case 3:
            return Framework::NumberToString(std::floor(value / 10)) + "%";
        case 4:
            return Fixed(value / 10, 1) + "%";
        default:
            return Framework::NumberToString(value);
    }
}

std::string Util::md5(std::string_view source) {
    return Platform::Md5::ToHex(Platform::Md5::Of(source), false);
}

// Finds the file as GetFileText does, so a copy in the persistent folder is hashed before the
// shipped one. A refused name and a failed read both throw, with the same message prefix.
std::string Util::md5file(std::string_view file) {
    const std::optional<std::string> path = ScriptFilePath(file, true);
    if (!path)
        throw std::runtime_error("md5file() fail, error:the path is not allowed: " + std::string(file));
    std::string error;
    const std::optional<Platform::Md5::Digest> digest = Platform::Md5::OfFile(*path, &error);
    if (!digest) throw std::runtime_error("md5file() fail, error:" + error);
    return Platform::Md5::ToHex(*digest, false);
}

bool Util::IsIPAddress(std::string_view ip) {
    static const std::regex pattern(
        R"(((?:(?:25[0-5]|2[0-4]\d|((1\d{2})|([1-9]?\d)))\.){3}(?:25[0-5]|2[0-4]\d|((1\d{2})|([1-9]?\d)))))");
    return std::regex_match(ip.begin(), ip.end(), pattern);
}

}  // namespace Orvane::Lua
