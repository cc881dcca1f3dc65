/*
 * Expands a composite format string in one pass from left to right. Format copies literal text,
 * undoubles braces and parses each placeholder into an index, a width and a format item.
 * FormatItem turns the chosen argument into text, with Fixed and Grouped handling decimals, and
 * Format then pads it. Inserted text is not scanned again, so braces inside an argument have no
 * effect.
 */
#include "core/reflection/Format.h"

#include <charconv>
#include <cstdint>

namespace Framework {
namespace {

[[noreturn]] void BadFormat() {
    throw FormatException("Input string was not in a correct format.");
}

std::string Fixed(double v, int decimals) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // The largest doubles have 309 digits before the point, so with many decimals the text can
    // outgrow the buffer; to_chars then reports an error and the general number form is used.
    if (r.ec != std::errc()) return NumberToString(v);
    return std::string(buf, r.ptr);
}

std::string Grouped(double v, int decimals) {
    std::string s = Fixed(v, decimals);
    std::size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
    std::size_t end = s.find('.');
    if (end == std::string::npos) end = s.size();
    // Works leftwards from the decimal point, so each insertion leaves the positions still to be
    // visited unchanged. "-1234567.50" becomes "-1234,567.50" and then "-1,234,567.50"; start
    // keeps a comma from landing right after the minus sign, as in "-123.00".
    for (std::size_t i = end; i > start + 3; i -= 3) s.insert(i - 3, 1, ',');
    return s;
}

std::string FormatItem(const Value& v, std::string_view formatSpec) {
    if (formatSpec.empty() || (v.Kind() != ValueKind::Int && v.Kind() != ValueKind::Float))
        return v.ToString();
    char kind = formatSpec[0];
    // A value of -1 means that no precision was given, which lets F and N tell "F" (two decimals)
    // from "F0" (none).
    int precision = -1;
    if (formatSpec.size() > 1) {
        auto r = std::from_chars(formatSpec.data() + 1, formatSpec.data() + formatSpec.size(), precision);
        // The digits must reach the end of the item and be at most 99; otherwise, as with "F3x",
        // the value is written as plain text instead of throwing.
        if (r.ec != std::errc() || r.ptr != formatSpec.data() + formatSpec.size() || precision > 99)
            return v.ToString();
    }
    const bool isInt = v.Kind() == ValueKind::Int;
    switch (kind) {
        case 'D':
        case 'd': {
            if (!isInt) throw FormatException("Format specifier was invalid.");
            std::int64_t i = v.AsInt();
            // Negating in unsigned arithmetic also works for the smallest 64-bit integer, whose
            // magnitude does not fit the signed type.
            std::uint64_t mag = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
            std::string digits = std::to_string(mag);
            // Precision is a minimum digit count and leaves out the sign: -42 with D5 gives
            // "-00042".
            if (precision > 0 && digits.size() < static_cast<std::size_t>(precision))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return (i < 0 ? "-" : "") + digits;
        }
        case 'X':
        case 'x': {
            if (!isInt) throw FormatException("Format specifier was invalid.");
            char buf[32];
            // Negative integers show their 64-bit two's complement pattern, so -1 gives sixteen f
            // digits.
            auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(v.AsInt()), 16);
            std::string digits(buf, r.ptr);
            // to_chars writes lower-case hex digits, so X raises them afterwards.
            if (kind == 'X')
                for (char& c : digits) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
            if (precision > 0 && digits.size() < static_cast<std::size_t>(precision))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return digits;
        }
        case 'F':
        case 'f':
            return Fixed(v.AsDouble(), precision < 0 ? 2 : precision);
        case 'N':
        case 'n':
            return Grouped(v.AsDouble(), precision < 0 ? 2 : precision);
        default:
            return v.ToString();
    }
}

}  // namespace

std::string Format(std::string_view format, std::span<const Value> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
        char c = format[i];
        // The brace that closes a placeholder is consumed further down, so one met here must be
        // doubled. In "{0}}}" the first closes the placeholder and the other two give one literal
        // brace.
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            BadFormat();
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        // Index.
        if (i >= n || format[i] < '0' || format[i] > '9') BadFormat();
        std::size_t index = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + static_cast<std::size_t>(format[i] - '0');
            // The limit is checked after every digit, which stops a long digit run before the
            // index can overflow; the width below has the same limit.
            if (index > 1000000) BadFormat();
            ++i;
        }
        while (i < n && format[i] == ' ') ++i;
        // Alignment.
        int width = 0;
        bool left = false;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') ++i;
            // A minus sign means left-aligned: "{0,-6:F1}" with 2.5 gives "2.5" followed by three
            // spaces, while "{0,6:F1}" puts the spaces in front.
            if (i < n && format[i] == '-') {
                left = true;
                ++i;
            }
            if (i >= n || format[i] < '0' || format[i] > '9') BadFormat();
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                width = width * 10 + (format[i] - '0');
                if (width > 1000000) BadFormat();
                ++i;
            }
            while (i < n && format[i] == ' ') ++i;
        }
        // Format item.
        std::string_view formatSpec;
        // The item ends at either kind of brace. An opening one then fails the check for the
        // closing brace, so placeholders cannot nest.
        if (i < n && format[i] == ':') {
            std::size_t start = ++i;
            while (i < n && format[i] != '}' && format[i] != '{') ++i;
            formatSpec = format.substr(start, i - start);
        }
        if (i >= n || format[i] != '}') BadFormat();
        ++i;
        // The index is checked after the whole placeholder has been parsed, so a malformed one is
        // reported as such even when its index is also too large.
        if (index >= args.size())
            throw FormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size of the "
                "argument list.");
        std::string text = FormatItem(args[index], formatSpec);
        auto w = static_cast<std::size_t>(width);
        // The width is a minimum counted in bytes; longer text is kept whole.
        if (text.size() < w) {
            if (left)
                text.append(w - text.size(), ' ');
            else
                text.insert(0, w - text.size(), ' ');
        }
        out += text;
    }
    return out;
}

}  // namespace Framework
