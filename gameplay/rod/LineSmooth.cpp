#include "gameplay/rod/LineSmooth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/maths/Mathf.h"
#include "engine/runtime/Debug.h"

namespace Gameplay {

std::vector<OrlaxEngine::Vector3> LineSmooth::MakeSmoothCurve(
    const std::vector<OrlaxEngine::Vector3>& arrayToCurve, float smoothness) {
    const std::size_t n = arrayToCurve.size();
    if (n == 0) return {};
    // Bounded above so that a wild factor from a script cannot overflow the count; a NaN, which
    // no bound catches, counts as the least.
    const float bounded = std::isnan(smoothness) ? 1.0f : std::clamp(smoothness, 1.0f, 1024.0f);
    const int s = OrlaxEngine::Mathf::RoundToInt(bounded);
    // Every point costs n·(n−1)/2 steps: a script's long polyline would stall the frame for
    // minutes, so past the budget the call is refused.
    if (static_cast<double>(n) * static_cast<double>(s) * static_cast<double>(n - 1) / 2 > kMaxSteps) {
        OrlaxEngine::Debug::LogError("LineSmooth.MakeSmoothCurve refused: " + std::to_string(n) +
                                     " points at smoothness " + std::to_string(s) + " exceed " +
                                     std::to_string(kMaxSteps) + " steps");
        return {};
    }
    const int len = static_cast<int>(n);
    const int count = len * s;
    std::vector<OrlaxEngine::Vector3> curve;
    curve.reserve(count);
    std::vector<OrlaxEngine::Vector3> points;
    for (int i = 0; i < count; ++i) {
        const float t =
            count == 1 ? 0.0f
                       : OrlaxEngine::Mathf::Clamp01(static_cast<float>(i) / static_cast<float>(count - 1));
        points = arrayToCurve;
        for (int j = len - 1; j > 0; --j)
            for (int k = 0; k < j; ++k) points[k] = points[k] * (1 - t) + points[k + 1] * t;
        curve.push_back(points[0]);
    }
    return curve;
}

}  // namespace Gameplay
