#include "resources/PathSafety.h"

#include <cstdint>
#include <cstring>

namespace Framework::FileSys {

bool PathSafety::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." on any platform
    // Characters eight at a time (a list holds thousands of names), then the few segments
    // between the "/".
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    // High bit of a byte set where some byte of x is below n (n <= 128); exact for "any".
    const auto below = [](std::uint64_t x, std::uint64_t n) { return (x - ones * n) & ~x & highs; };
    std::uint64_t bad = 0;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, name.data() + i, 8);
        bad |= below(w, 0x20) | below(w ^ (ones * 0x7F), 1) | below(w ^ (ones * '\\'), 1);
    }
    for (; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        bad |= (c < 0x20) | (c == 0x7F) | (c == '\\');
    }
    if (bad) return false;
    for (std::size_t start = 0;;) {
        const std::size_t slash = name.find('/', start);
        const std::string_view seg =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;  // also a leading "/"
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::string> PathSafety::Join(std::string_view root, std::string_view name) {
    if (!IsSafeName(name)) return std::nullopt;
    std::string out;
    out.reserve(root.size() + name.size());
    out.append(root).append(name);
    return out;
}

}  // namespace Framework::FileSys
