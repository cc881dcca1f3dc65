#pragma once
#include <cmath>
#include <optional>

#include "engine/maths/Ray.h"

namespace OrlaxEngine::detail {

// Entry distance of a unit ray into a sphere; none when it misses or starts inside.
inline std::optional<float> RaySphere(const Ray& ray, Vector3 c, float r) {
    const Vector3 oc = ray.origin - c;
    const float b = Vector3::Dot(oc, ray.direction);
    const float cc = oc.sqrMagnitude() - r * r;
    if (cc <= 0 || b > 0) return std::nullopt;
    const float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    return -b - std::sqrt(disc);
}

}  // namespace OrlaxEngine::detail
