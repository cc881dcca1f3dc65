#include "resources/PathSafety.h"

namespace Framework::FileSys {

bool PathSafety::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." on any platform
    // Characters in a pass without a branch per byte (a list holds thousands of names), then the
    // few segments between the "/".
    bool bad = false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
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
