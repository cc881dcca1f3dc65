/*
 * Computes a box's world bounds and its ray hits from the Transform's matrices. Bounds carry the
 * corners out to world space, while the ray test carries the ray into the box's local space, where
 * the faces line up with the axes. Only the hit normal then has to be brought back, since the
 * distance is valid in both spaces.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/Transform.h"

namespace OrlaxEngine {

Bounds BoxCollider::bounds() const {
    const Matrix4x4 m = transform()->localToWorldMatrix();
    const Vector3 half = size * 0.5f;
    Bounds b(m.MultiplyPoint3x4(center), Vector3::zero());
    // Bits 0, 1 and 2 of corner choose the sign on x, y and z, so 5 (binary 101) gives +x, -y, +z.
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 local = center + Vector3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                         corner & 4 ? half.z : -half.z);
        b.Encapsulate(m.MultiplyPoint3x4(local));
    }
    return b;
}

std::optional<RaycastHit> BoxCollider::Intersect(const Ray& ray) const {
    // In the box's own space the ray keeps its parameter: distances stay world distances.
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    const Vector3 o = toLocal.MultiplyPoint3x4(ray.origin);
    // Left unnormalised on purpose, as its length carries the scale. With z scale 2 and a world
    // ray from z = -3 along +z, o.z is -1.5 and d.z is 0.5; the low face at -0.5 gives t = 2, the
    // world distance to z = -1.
    const Vector3 d = toLocal.MultiplyVector(ray.direction);
    const Vector3 half = Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)) * 0.5f;
    const Vector3 lo = center - half, hi = center + half;
    float tEnter = -std::numeric_limits<float>::infinity(), tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces either lies between them throughout, adding no
        // limit, or misses; this also avoids dividing by a near-zero value.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return std::nullopt;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis], t1 = (hi[axis] - o[axis]) / d[axis];
        float sign = -1;  // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        // The box is entered at the last of the three entry distances and left at the first exit,
        // so the axis that raises tEnter supplies the normal.
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return std::nullopt;
    }
    if (enterAxis < 0 || tEnter < 0) return std::nullopt;  // behind, or starting inside
    Vector3 localNormal;
    localNormal[enterAxis] = enterSign;
    // Normals go to world space by the inverse transpose.
    const Vector3 n{
        toLocal.m[0][0] * localNormal.x + toLocal.m[1][0] * localNormal.y + toLocal.m[2][0] * localNormal.z,
        toLocal.m[0][1] * localNormal.x + toLocal.m[1][1] * localNormal.y + toLocal.m[2][1] * localNormal.z,
        toLocal.m[0][2] * localNormal.x + toLocal.m[1][2] * localNormal.y + toLocal.m[2][2] * localNormal.z};
    RaycastHit hit;
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    hit.normal = n.normalized();
    return hit;
}

}  // namespace OrlaxEngine
