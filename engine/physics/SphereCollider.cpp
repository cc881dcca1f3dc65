/*
 * Places a sphere in the world and intersects rays with it. Shape recomputes the kept world sphere
 * when the Transform's version or the local fields differ from those recorded with it. Intersect
 * always makes that check, whereas IntersectKept compares the fields alone and leaves moved
 * transforms to the sync in Physics.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/detail/RaySphere.h"
#include "engine/objects/Transform.h"

namespace OrlaxEngine {

Vector3 SphereCollider::worldCenter() const {
    return transform()->TransformPoint(center);
}

float SphereCollider::worldRadius() const {
    const Vector3 s = transform()->lossyScale();
    // The largest axis scale keeps the shape a sphere: radius 0.5 under scale (1, -2, 1) gives 1.
    return std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
    const float r = worldRadius();
    // Bounds takes a full size, hence the diameter.
    return Bounds(worldCenter(), Vector3::one() * (2 * r));
}

// Needs a Transform, which Collider::Raycast checks before it calls Intersect.
const SphereCollider::WorldSphere& SphereCollider::Shape() const {
    const Transform* t = transform();
    if (m_shape.version != t->worldVersion() || !detail::SameBits(m_shape.localCenter, center) ||
        !detail::SameBits(m_shape.localRadius, radius)) {
        const Matrix4x4 m = t->localToWorldMatrix();
        const Vector3 s = m.lossyScale();
        m_shape.center = m.MultiplyPoint3x4(center);
        m_shape.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
        m_shape.localCenter = center;
        m_shape.localRadius = radius;
        m_shape.version = t->worldVersion();
    }
    return m_shape;
}

std::optional<RaycastHit> SphereCollider::Intersect(const Ray& ray) const {
    return Intersect(ray, Shape());
}

std::optional<RaycastHit> SphereCollider::IntersectKept(const Ray& ray) const {
    // A field written since the last sync makes the kept sphere outdated, so the full check runs
    // instead.
    if (!detail::SameBits(m_shape.localCenter, center) || !detail::SameBits(m_shape.localRadius, radius))
        return Intersect(ray);
    return Intersect(ray, m_shape);
}

std::optional<RaycastHit> SphereCollider::Intersect(const Ray& ray, const WorldSphere& shape) const {
    auto t = detail::RaySphere(ray, shape.center, shape.radius);
    if (!t) return std::nullopt;
    return detail::SphereHit(ray, shape.center, *t);
}

}  // namespace OrlaxEngine
