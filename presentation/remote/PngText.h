#pragma once
// The image cache's address stamp: a PNG text chunk (keyword, text) put before the end chunk,
// and the reader that finds it again by walking the chunks.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace UI::detail {

// The keyword the cache stamps its files with.
inline constexpr std::string_view kUrlKeyword = "OrvaneSourceUrl";

inline void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 24);
    out[at + 1] = static_cast<std::uint8_t>(v >> 16);
    out[at + 2] = static_cast<std::uint8_t>(v >> 8);
    out[at + 3] = static_cast<std::uint8_t>(v);
}

inline std::uint32_t GetU32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return std::uint32_t(in[at]) << 24 | std::uint32_t(in[at + 1]) << 16 | std::uint32_t(in[at + 2]) << 8 |
           in[at + 3];
}

// The PNG with a tEXt chunk (keyword, text) before its end chunk.
inline std::vector<std::uint8_t> WithText(std::vector<std::uint8_t> png, std::string_view keyword,
                                          std::string_view text) {
    if (png.size() < 8 + 12) return png;
    const std::size_t iend = png.size() - 12;
    std::vector<std::uint8_t> chunk(12 + keyword.size() + 1 + text.size());
    PutU32(chunk, 0, static_cast<std::uint32_t>(keyword.size() + 1 + text.size()));
    std::memcpy(chunk.data() + 4, "tEXt", 4);
    std::memcpy(chunk.data() + 8, keyword.data(), keyword.size());
    chunk[8 + keyword.size()] = 0;
    std::memcpy(chunk.data() + 9 + keyword.size(), text.data(), text.size());
    const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 8));
    PutU32(chunk, chunk.size() - 4, static_cast<std::uint32_t>(crc));
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(iend), chunk.begin(), chunk.end());
    return png;
}

// The text of the first tEXt chunk with this keyword; none when there is none or a chunk
// length runs past the end.
inline std::optional<std::string> TextOf(const std::vector<std::uint8_t>& png, std::string_view keyword) {
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = GetU32(png, at);
        if (length > png.size() - at - 12) return std::nullopt;
        if (std::memcmp(png.data() + at + 4, "tEXt", 4) == 0) {
            const auto* data = reinterpret_cast<const char*>(png.data() + at + 8);
            const std::string_view body(data, length);
            if (body.size() > keyword.size() && body.substr(0, keyword.size()) == keyword &&
                body[keyword.size()] == 0)
                return std::string(body.substr(keyword.size() + 1));
        }
        at += 12 + length;
    }
    return std::nullopt;
}

}  // namespace UI::detail
