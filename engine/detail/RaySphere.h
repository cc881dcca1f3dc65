#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/maths/Ray.h"
#include "engine/physics/RaycastHit.h"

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

// The hit at entry distance t into the sphere around c; the caller fills the collider.
inline RaycastHit SphereHit(const Ray& ray, Vector3 c, float t) {
    RaycastHit hit;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = (hit.point - c).normalized();
    return hit;
}

// Bit for bit, so that a kept value stands for its field exactly (-0 and NaN included).
inline bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
inline bool SameBits(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

}  // namespace OrlaxEngine::detail
