/*
 * Stores a box as centre and half-size, while most queries rebuild the min and max corners and
 * compare axis by axis. Growing the box goes the other way: new corners pass through SetMinMax,
 * which turns them back into centre and half-size.
 */
#pragma once
#include <optional>

#include "engine/maths/Ray.h"
#include "engine/maths/Vector3.h"

namespace OrlaxEngine {

// An axis-aligned box: centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // Takes the full size, not the half-size: a size of 4 gives extents of 2.
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void SetMinMax(Vector3 lo, Vector3 hi) {
        extents = (hi - lo) * 0.5f;
        center = lo + extents;
    }
    constexpr void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    // Adding two opposite corners is enough, since every other corner mixes their coordinates.
    constexpr void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    // The amount is the total growth per axis, half on each side: Expand(2) turns a size of 4 into
    // 6.
    constexpr void Expand(float amount) { extents += Vector3::one() * (amount * 0.5f); }

    // Faces count as inside.
    constexpr bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    constexpr bool Intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // A point inside comes back unchanged, which makes SqrDistance 0 there.
    constexpr Vector3 ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
    constexpr float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
    // Distance along the ray to where it enters the box (0 when it starts inside); none on a miss.
    std::optional<float> IntersectRay(const Ray& ray) const;

    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace OrlaxEngine
