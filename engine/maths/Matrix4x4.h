#pragma once
#include <cmath>

#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/maths/Vector4.h"

namespace OrlaxEngine {

// 4x4 matrix, m[row][col], acting on column vectors. Projections follow the GL convention:
// camera space looks down -z and clip space z runs from -w (near) to +w (far).
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero();
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Rotate(Quaternion r) { return TRS(Vector3::zero(), r, Vector3::one()); }
    static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }
    // fovYDeg is the vertical field of view.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear, float zFar);

    float operator()(int row, int col) const { return m[row][col]; }
    float& operator()(int row, int col) { return m[row][col]; }
    Vector4 GetRow(int row) const { return {m[row][0], m[row][1], m[row][2], m[row][3]}; }
    Vector4 GetColumn(int col) const { return {m[0][col], m[1][col], m[2][col], m[3][col]}; }
    void SetRow(int row, Vector4 v);
    void SetColumn(int col, Vector4 v);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    bool operator==(const Matrix4x4& o) const;
    // Full projective transform: divides by the resulting w.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine part only (the bottom row is taken as 0 0 0 1).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // General inverse; a singular matrix gives the zero matrix.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const { return *this == identity(); }
    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
    Vector3 lossyScale() const;
    Quaternion rotation() const;
};

// Inline: bone chains and the transforms' cached poses pay for several per object and frame.
inline Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    // Transforms keep their rotations normalised: skip the square root when it changes nothing.
    const float len2 = Quaternion::Dot(r, r);
    Quaternion q = std::fabs(len2 - 1.0f) < 1e-6f ? r : Quaternion::Normalize(r);
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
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

}  // namespace OrlaxEngine
