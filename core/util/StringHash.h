#pragma once
// Hash for maps keyed by std::string that are looked up with std::string_view, allocation-free.
#include <cstddef>
#include <functional>
#include <string_view>

namespace Framework::detail {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace Framework::detail
