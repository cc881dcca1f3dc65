#pragma once
// The engine's matrix and rotation arithmetic for bone poses, inline and in the engine's order of
// operations, so the values equal what the transforms work out (matrices here are affine: their
// bottom row stays 0 0 0 1, and terms it would add as zeros are left out, which can only change
// the sign of a zero). The engine's own functions are out of line; a chain pays for several per
// bone and frame.
#include <cmath>

#include "engine/maths/Matrix4x4.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"

namespace Orvane::DynamicBones::PoseMath {

using OrlaxEngine::Matrix4x4;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector3;

inline Quaternion Normalize(Quaternion q) {
    const float m = std::sqrt(Quaternion::Dot(q, q));
    if (m < 1e-6f) return Quaternion::identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

inline Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s) {
    const float len2 = Quaternion::Dot(r, r);
    const Quaternion q = std::fabs(len2 - 1.0f) < 1e-6f ? r : Normalize(r);
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 out;
    out.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
    out.m[0][1] = 2 * (xy - wz) * s.y;
    out.m[0][2] = 2 * (xz + wy) * s.z;
    out.m[1][0] = 2 * (xy + wz) * s.x;
    out.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
    out.m[1][2] = 2 * (yz - wx) * s.z;
    out.m[2][0] = 2 * (xz - wy) * s.x;
    out.m[2][1] = 2 * (yz + wx) * s.y;
    out.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
    out.m[0][3] = t.x;
    out.m[1][3] = t.y;
    out.m[2][3] = t.z;
    return out;
}

inline Matrix4x4 Multiply(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        r.m[i][3] = a.m[i][0] * b.m[0][3] + a.m[i][1] * b.m[1][3] + a.m[i][2] * b.m[2][3] + a.m[i][3];
    }
    return r;
}

inline Vector3 Point(const Matrix4x4& m, Vector3 p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

inline Quaternion FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return Quaternion::identity();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Quaternion::identity();
    if (d <= -1.0f + 1e-6f) return Quaternion::FromToRotation(from, to);  // opposite: the engine's axis
    const Vector3 c = Vector3::Cross(a, b);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

}  // namespace Orvane::DynamicBones::PoseMath
