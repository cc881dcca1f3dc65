#pragma once
// The engine's matrix and rotation arithmetic for bone poses, inline and in the engine's order of
// operations, so the values equal what the transforms work out (matrices here are affine: their
// bottom row stays 0 0 0 1, and terms it would add as zeros are left out, which can only change
// the sign of a zero). A chain pays for several per bone and frame, so none of it is out of line.
#include <cmath>

#include "engine/maths/Matrix4x4.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"

namespace Orvane::DynamicBones::PoseMath {

using OrlaxEngine::Matrix4x4;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector3;

inline Quaternion Normalize(Quaternion q) {
    return Quaternion::Normalize(q);
}

inline Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s) {
    return Matrix4x4::TRS(t, r, s);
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
