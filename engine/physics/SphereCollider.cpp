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
    return std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
    const float r = worldRadius();
    return Bounds(worldCenter(), Vector3::one() * (2 * r));
}

std::optional<RaycastHit> SphereCollider::Intersect(const Ray& ray) const {
    // One walk up the parents for both centre and scale.
    const Matrix4x4 m = transform()->localToWorldMatrix();
    const Vector3 c = m.MultiplyPoint3x4(center);
    const Vector3 s = m.lossyScale();
    const float r = std::fabs(radius) * std::max({s.x, s.y, s.z});
    auto t = detail::RaySphere(ray, c, r);
    if (!t) return std::nullopt;
    RaycastHit hit;
    hit.distance = *t;
    hit.point = ray.GetPoint(*t);
    hit.normal = (hit.point - c).normalized();
    return hit;
}

}  // namespace OrlaxEngine
