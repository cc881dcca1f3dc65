#pragma once
// Layout arithmetic done wide comes back to int here: beyond the int range the nearest end, and a
// value that is no number 0, where a plain conversion would be undefined.
#include <algorithm>
#include <cmath>
#include <limits>

namespace Presentation::detail {

inline int SaturatingInt(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace Presentation::detail
