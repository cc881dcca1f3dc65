#pragma once
// A polyline turned into the Bézier curve whose control points are its points.
#include <vector>

#include "engine/Vector3.h"

namespace Gameplay {

class LineSmooth {
public:
    // length × round(max(smoothness, 1)) points (halves to even) evaluated by de Casteljau, the
    // first and last on the end points; an empty input gives an empty curve.
    static std::vector<OrlaxEngine::Vector3> MakeSmoothCurve(const std::vector<OrlaxEngine::Vector3>& arrayToCurve,
                                                             float smoothness);
};

}  // namespace Gameplay
