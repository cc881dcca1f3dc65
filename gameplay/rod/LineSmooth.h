#pragma once
// A polyline turned into the Bézier curve whose control points are its points.
#include <cstddef>
#include <vector>

#include "engine/maths/Vector3.h"

namespace Gameplay {

class LineSmooth {
public:
    // The most interpolation steps one call may take (well under a second); a longer call is
    // refused with an error and gives an empty curve.
    static constexpr std::size_t kMaxSteps = std::size_t{1} << 28;

    // length × round(max(smoothness, 1)) points (halves to even) evaluated by de Casteljau, the
    // first and last on the end points; an empty input gives an empty curve.
    static std::vector<OrlaxEngine::Vector3> MakeSmoothCurve(
        const std::vector<OrlaxEngine::Vector3>& arrayToCurve, float smoothness);
};

}  // namespace Gameplay
