#pragma once
#include <cmath>
#include <optional>

#include "engine/maths/Ray.h"
#include "engine/maths/Vector3.h"

namespace OrlaxEngine {

// The points p with Dot(normal, p) + distance == 0.
struct Plane {
    Vector3 normal = Vector3::up();
    float distance = 0;

    constexpr Plane() = default;
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    Plane(Vector3 inNormal, Vector3 inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(Vector3 a, Vector3 b, Vector3 c) : Plane(Vector3::Cross(b - a, c - a), a) {}

    // Signed: positive on the side the normal points to.
    constexpr float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    constexpr bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
    constexpr Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
    Plane flipped() const { return Plane(-normal, -distance); }

    // Distance along the ray to the plane. Only hits ahead of the origin count; a ray parallel
    // to the plane misses.
    std::optional<float> Raycast(const Ray& ray) const {
        const float vdot = Vector3::Dot(ray.direction, normal);
        if (std::fabs(vdot) < 1e-6f) return std::nullopt;
        const float enter = (-Vector3::Dot(ray.origin, normal) - distance) / vdot;
        if (!(enter > 0.0f)) return std::nullopt;
        return enter;
    }
};

}  // namespace OrlaxEngine
