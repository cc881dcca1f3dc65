/*
 * Reduces a capsule to a world segment and radius, from which both the bounds and the ray test
 * work. The ray test tries the cylindrical side and a sphere at each end, and keeps the smallest
 * non-negative distance. The normal then comes from the segment point nearest to the hit, which
 * suits side and caps alike.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/detail/RaySphere.h"
#include "engine/objects/Transform.h"

namespace OrlaxEngine {

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& r) const {
    const int axis = std::clamp(direction, 0, 2);
    const Vector3 s = transform()->lossyScale();
    const float sa = std::fabs(s[axis]);
    const float so = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
    r = std::fabs(radius) * so;
    // With radius 0.5, height 2, direction 1 and scale (1, 2, 3), r is 1.5 and half is 2, so the
    // ends lie 0.5 from the centre. Raising half to at least r keeps half - r from going negative;
    // when they are equal the capsule is a sphere.
    const float half = std::max(std::fabs(height) * sa * 0.5f, r);
    Vector3 localAxis;
    localAxis[axis] = 1;
    const Vector3 dir = transform()->TransformDirection(localAxis).normalized();
    const Vector3 c = transform()->TransformPoint(center);
    a = c - dir * (half - r);
    b = c + dir * (half - r);
}

Bounds CapsuleCollider::bounds() const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    Bounds out;
    out.SetMinMax(Vector3::Min(a, b) - Vector3::one() * r, Vector3::Max(a, b) + Vector3::one() * r);
    return out;
}

namespace {
Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // A zero-length segment would otherwise divide by zero below.
    if (len2 == 0) return a;
    return a + ab * std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
}
}  // namespace

std::optional<RaycastHit> CapsuleCollider::Intersect(const Ray& ray) const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    // An origin inside or on the surface gives no hit, and the steps below rely on it being
    // outside.
    if ((ray.origin - ClosestOnSegment(ray.origin, a, b)).sqrMagnitude() <= r * r) return std::nullopt;

    std::optional<float> best;
    auto consider = [&](std::optional<float> t) {
        if (t && *t >= 0 && (!best || *t < *best)) best = t;
    };
    // The side: points whose distance to the axis line is r and whose foot lies inside the segment.
    const Vector3 ab = b - a, ao = ray.origin - a;
    const float abab = ab.sqrMagnitude();
    if (abab > 0) {
        const float abd = Vector3::Dot(ab, ray.direction), abao = Vector3::Dot(ab, ao);
        // Coefficients of k2 t² + 2 k1 t + k0 = 0, multiplied through by abab; k2 takes the ray
        // direction to be of unit length.
        const float k2 = abab - abd * abd;
        const float k1 = abab * Vector3::Dot(ao, ray.direction) - abao * abd;
        const float k0 = abab * ao.sqrMagnitude() - abao * abao - r * r * abab;
        const float h = k1 * k1 - k2 * k0;
        // Near-parallel rays make k2 vanish and are left to the end spheres.
        if (k2 > 1e-9f * abab && h >= 0) {
            const float t = (-k1 - std::sqrt(h)) / k2;
            const float y = abao + t * abd;
            // y is the foot's position along the segment times abab, so 0 and abab mark the ends.
            if (y > 0 && y < abab) consider(t);
        }
    }
    consider(detail::RaySphere(ray, a, r));
    consider(detail::RaySphere(ray, b, r));
    if (!best) return std::nullopt;
    RaycastHit hit;
    hit.distance = *best;
    hit.point = ray.GetPoint(*best);
    hit.normal = (hit.point - ClosestOnSegment(hit.point, a, b)).normalized();
    return hit;
}

}  // namespace OrlaxEngine
