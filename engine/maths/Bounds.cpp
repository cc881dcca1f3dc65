/*
 * Clips the ray's range [0, infinity) against the box's three pairs of faces; the start of what
 * remains is the hit distance.
 */
#include "engine/maths/Bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace OrlaxEngine {

std::optional<float> Bounds::IntersectRay(const Ray& ray) const {
    float tMin = 0.0f, tMax = std::numeric_limits<float>::infinity();
    const Vector3 lo = min(), hi = max();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis], d = ray.direction[axis];
        // A nearly parallel ray can't be divided by d; it misses unless its origin lies between
        // these faces.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) return std::nullopt;
            continue;
        }
        float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return std::nullopt;
    }
    return tMin;
}

}  // namespace OrlaxEngine
