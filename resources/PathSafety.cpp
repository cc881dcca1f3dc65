#include "resources/PathSafety.h"

namespace Framework::FileSys {

bool PathSafety::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." on any platform
    // One pass: every character checked, every segment checked at its end.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size()) {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c == 0x7F || c == '\\') return false;
            if (c != '/') continue;
        }
        const std::string_view seg = name.substr(start, i - start);
        if (seg.empty() || seg == "." || seg == "..") return false;  // also a leading "/"
        start = i + 1;
    }
    return true;
}

std::optional<std::string> PathSafety::Join(std::string_view root, std::string_view name) {
    if (!IsSafeName(name)) return std::nullopt;
    std::string out;
    out.reserve(root.size() + name.size());
    out.append(root).append(name);
    return out;
}

}  // namespace Framework::FileSys
