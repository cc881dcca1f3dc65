#pragma once
// Number parsing and printing shared by the text forms of the fixed-point values.
// Parsing follows the integer rules of the data files: blanks around the number and one
// leading sign are allowed, nothing else.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace FIXEDMATH::detail {

std::string_view Trim(std::string_view s) noexcept;
std::vector<std::string_view> Split(std::string_view s, char sep);

// Throw FormatException / OverflowException.
int64_t ParseInt64(std::string_view s);
int32_t ParseInt32(std::string_view s);
bool TryParseInt64(std::string_view s, int64_t& out) noexcept;

// Vector text forms: "a|b|c". Empty text zeroes every component; otherwise each component is
// stored right after its piece parses, a missing piece throws IndexOutOfRangeException and
// extra pieces are ignored.
void ReadComponents(std::string_view str, std::span<int64_t* const> out);
// The static Parse of a vector: "" and "empty" give `zero`, anything else is deserialised.
template <class V>
V ParseVector(std::string_view str, const V& zero) {
    if (str.empty() || str == "empty") return zero;
    V v;
    v.Deserialize(str);
    return v;
}
std::string JoinComponents(std::initializer_list<int64_t> values);

// General format of a 32-bit float: up to seven significant digits, '.' as separator.
std::string FormatFloat(float v);

}  // namespace FIXEDMATH::detail
