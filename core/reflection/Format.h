#pragma once
// Composite format strings with numbered placeholders: "{0}", "{1,-8}", "{2:F3}", "{{" and "}}".
#include <span>
#include <string>
#include <string_view>

#include "core/reflection/Value.h"
#include "errors/PlatformExceptions.h"

namespace Framework {

using System::FormatException;

// Throws FormatException for a malformed format or a placeholder beyond the arguments.
// Numeric format items: D and X (integers), F, N (fixed, grouped; default 2 decimals), G;
// any other item formats the value as its plain text.
std::string Format(std::string_view format, std::span<const Value> args);

}  // namespace Framework
