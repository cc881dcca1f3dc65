#pragma once
// UTF-8 <-> UTF-16 for the data-pool texts, which the library hands out as UTF-16.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace script::detail {

// Unpaired surrogates become U+FFFD.
std::string Utf8FromUtf16(const char16_t* units, std::size_t count);
// Invalid bytes become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
// Length of the text in UTF-16 code units.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace script::detail
