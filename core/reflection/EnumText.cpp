/*
 * Translates enum values to text and back, using the names in the type's EnumDescription. Writing
 * tries an exact match first, then a combination of flags, and falls back to the number. Reading
 * tries a number first when the text starts like one, then looks up names separated by commas.
 * Both directions work on the value's 64-bit pattern, so unsigned values above the signed range
 * survive the round trip.
 */
#include "core/reflection/EnumText.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/reflection/NumberText.h"

namespace Framework::detail {

std::string EnumToText(const Reflection::TypeInfo& type, std::int64_t value) {
    const Reflection::EnumDescription* names = type.EnumNames();
    if (!names) return std::to_string(value);
    // An exact match goes first, so a named combination or a named zero is written by its own
    // name. With duplicate values the entry declared first wins.
    for (const auto& e : names->entries)
        if (e.value == value) return e.name;
    if (!names->flags || value == 0) return std::to_string(value);

    // Largest members first, each taken when all its bits are still left.
    std::vector<const Reflection::EnumDescription::Entry*> sorted;
    for (const auto& e : names->entries) sorted.push_back(&e);
    // The unsigned comparison puts members with the top bit set first. The stable sort keeps
    // declaration order among equal values, so the first of them takes the bits.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) {
        return static_cast<std::uint64_t>(a->value) > static_cast<std::uint64_t>(b->value);
    });
    auto left = static_cast<std::uint64_t>(value);
    std::vector<const std::string*> taken;
    for (const auto* e : sorted) {
        const auto bits = static_cast<std::uint64_t>(e->value);
        // With A=1, B=2, AB=3 and C=4, the value 7 takes C and leaves 3, then takes AB and leaves
        // 0, so B and A are skipped. A zero member is passed over because it would match
        // everything.
        if (bits != 0 && (left & bits) == bits) {
            left &= ~bits;
            taken.push_back(&e->name);
        }
    }
    // Bits that no member covers make the whole value a number, so no part of it is lost.
    if (left != 0) return std::to_string(value);
    std::string out;
    // Members were taken from largest to smallest; walking backwards writes the smallest first, as
    // "AB, C" for the 7 above.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        if (!out.empty()) out += ", ";
        out += **it;
    }
    return out;
}

std::int64_t EnumFromText(const Reflection::TypeInfo& type, std::string_view text) {
    const std::string_view trimmed = TrimWhite(text);
    if (trimmed.empty())
        throw std::invalid_argument("Must specify valid information for parsing in the string.");
    const char first = trimmed.front();
    if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
        // A number outside the underlying type is refused rather than wrapped into another member.
        const Reflection::TypeInfo::IntegerRange range = type.Range();
        if (auto v = TryParseInteger<std::int64_t>(trimmed)) {
            // The limits have different signedness, so a negative value is checked against min
            // alone and any other against max as unsigned. For a signed 8-bit enum, "200" exceeds
            // 127 and throws.
            if (*v < 0 ? *v < range.min : static_cast<std::uint64_t>(*v) > range.max)
                ThrowIntegerOverflow(trimmed);
            return *v;
        }
        if (auto u = TryParseInteger<std::uint64_t>(trimmed)) {
            if (*u > range.max) ThrowIntegerOverflow(trimmed);
            // Values above the signed maximum come back with the same bits: 18446744073709551615
            // becomes -1.
            return static_cast<std::int64_t>(*u);
        }
        // An integer too long for both 64-bit types is an overflow; text that is not an integer
        // goes on to the name lookup.
        if (ScanInteger(trimmed)) ThrowIntegerOverflow(trimmed);
    }
    const Reflection::EnumDescription* names = type.EnumNames();
    std::uint64_t result = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = trimmed.find(',', start);
        const std::string_view name =
            TrimWhite(trimmed.substr(start, comma == std::string_view::npos ? comma : comma - start));
        const Reflection::EnumDescription::Entry* found = nullptr;
        if (names)
            for (const auto& e : names->entries)
                if (e.name == name) {
                    found = &e;
                    break;
                }
        if (!found)
            throw std::invalid_argument("Requested value '" + std::string(trimmed) + "' was not found.");
        // Names are combined with OR whether or not the enum is marked as flags. An empty part, as
        // after the comma in "A,", is looked up like any other name.
        result |= static_cast<std::uint64_t>(found->value);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return static_cast<std::int64_t>(result);
}

}  // namespace Framework::detail
