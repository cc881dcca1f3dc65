#pragma once
// Enum values as member names, the way data files write them.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/reflection/MemberTable.h"

namespace Framework::detail {

// The member name; for flag enums the names of the set members joined by ", "; the number when
// no name fits (or the enum has no names).
std::string EnumToText(const Reflection::TypeInfo& type, std::int64_t value);
// A number, a member name (case-sensitive) or several joined by commas. std::invalid_argument
// when a name is unknown or the text is blank, OverflowException for a number outside the enum's
// underlying type.
std::int64_t EnumFromText(const Reflection::TypeInfo& type, std::string_view text);

}  // namespace Framework::detail
