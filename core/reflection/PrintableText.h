#pragma once
// Untrusted text (lines of downloaded lists, numbers read from a server) on its way to the
// console and analytics: control characters are written as escapes so that a hostile line can
// neither forge log lines nor drive a terminal, and a long text is cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace Framework {

inline constexpr std::size_t PRINTABLE_TEXT_MAX = 256;

// "\n", "\r" and "\t" as those two-character escapes, other bytes below 0x20 and 0x7F as
// "\xNN"; at most maxLength bytes of the text are kept, a cut text ends in "...".
std::string PrintableText(std::string_view text, std::size_t maxLength = PRINTABLE_TEXT_MAX);

}  // namespace Framework
