/*
 * Matrix arithmetic on elements indexed m[row][column], with vectors as columns on the right, so
 * translation sits in the last column and in A * B the matrix B acts first. The projection
 * builders look down negative z and map the near and far planes to -1 and 1. Determinant and
 * inverse share one double-precision helper, and rotation and scale are read back from the first
 * three columns.
 */
#include "engine/maths/Matrix4x4.h"

#include <cmath>

namespace OrlaxEngine {

Matrix4x4 Matrix4x4::zero() {
    Matrix4x4 z;
    for (auto& row : z.m)
        for (float& v : row) v = 0;
    return z;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    // The cotangent of half the vertical angle: 90 degrees gives about 1, so at distance 1 the
    // view reaches 1 up and down.
    const float f = 1.0f / std::tan(fovYDeg * 0.017453292f * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 p = zero();
    p.m[0][0] = f / aspect;
    p.m[1][1] = f;
    // With zNear = 1 and zFar = 3, this element is -2 and the next -3: z = -1 gives -1 / 1 = -1,
    // and z = -3 gives 3 / 3 = 1.
    p.m[2][2] = (zFar + zNear) / depth;
    p.m[2][3] = 2.0f * zFar * zNear / depth;
    // Puts -z into w, so the later divide by w shrinks distant points.
    p.m[3][2] = -1.0f;
    return p;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    // Six elements are written below; the bottom row keeps its default, which must be 0, 0, 0, 1
    // for w to stay 1.
    Matrix4x4 p;
    p.m[0][0] = 2.0f / (right - left);
    p.m[1][1] = 2.0f / (top - bottom);
    p.m[2][2] = -2.0f / (zFar - zNear);
    // Shifts the range to be centred: left = 0, right = 10 gives scale 0.2 and offset -1, so 0
    // maps to -1 and 10 to 1.
    p.m[0][3] = -(right + left) / (right - left);
    p.m[1][3] = -(top + bottom) / (top - bottom);
    p.m[2][3] = -(zFar + zNear) / (zFar - zNear);
    return p;
}

Matrix4x4 Matrix4x4::Frustum(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 p = zero();
    p.m[0][0] = 2.0f * zNear / (right - left);
    // This term and m[1][2] skew an off-centre view; both are 0 when the planes are symmetric. The
    // edges are measured on the near plane.
    p.m[0][2] = (right + left) / (right - left);
    p.m[1][1] = 2.0f * zNear / (top - bottom);
    p.m[1][2] = (top + bottom) / (top - bottom);
    p.m[2][2] = -(zFar + zNear) / (zFar - zNear);
    p.m[2][3] = -2.0f * zFar * zNear / (zFar - zNear);
    p.m[3][2] = -1.0f;
    return p;
}

void Matrix4x4::SetRow(int row, Vector4 v) {
    for (int c = 0; c < 4; ++c) m[row][c] = v[c];
}

void Matrix4x4::SetColumn(int col, Vector4 v) {
    for (int r = 0; r < 4; ++r) m[r][col] = v[r];
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    // The product is built in a separate matrix, so multiplying a matrix by itself reads
    // unmodified elements.
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    Vector4 r;
    for (int i = 0; i < 4; ++i) r[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w;
    return r;
}

// Exact comparison without tolerance: matrices that differ only by rounding are unequal, and a NaN
// element makes a matrix unequal to itself.
bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // The divide by w is what makes this usable with projections; for them w varies with depth.
    return r.xyz() / r.w;
}

// Skips the bottom row and the divide, so it matches MultiplyPoint only when that row is 0, 0, 0,
// 1.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the last column, so translation doesn't affect directions; scale still does, and
// lengths may change.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t.m[i][j] = m[j][i];
    return t;
}

namespace {
// Cofactor expansion in double: deep hierarchies with small scales lose too much in float.
void Inverse4(const float (&a)[4][4], double (&inv)[16], double& det) {
    double s[16];
    // Flattens row by row, so s[6] is a[1][2].
    for (int i = 0; i < 16; ++i) s[i] = a[i / 4][i % 4];
    // The array receives the cofactors already transposed but not yet divided by the determinant;
    // inv[4], for example, is the cofactor of s[1]. Callers do the division.
    inv[0] = s[5] * s[10] * s[15] - s[5] * s[11] * s[14] - s[9] * s[6] * s[15] + s[9] * s[7] * s[14] +
             s[13] * s[6] * s[11] - s[13] * s[7] * s[10];
    inv[4] = -s[4] * s[10] * s[15] + s[4] * s[11] * s[14] + s[8] * s[6] * s[15] - s[8] * s[7] * s[14] -
             s[12] * s[6] * s[11] + s[12] * s[7] * s[10];
    inv[8] = s[4] * s[9] * s[15] - s[4] * s[11] * s[13] - s[8] * s[5] * s[15] + s[8] * s[7] * s[13] +
             s[12] * s[5] * s[11] - s[12] * s[7] * s[9];
    inv[12] = -s[4] * s[9] * s[14] + s[4] * s[10] * s[13] + s[8] * s[5] * s[14] - s[8] * s[6] * s[13] -
              s[12] * s[5] * s[10] + s[12] * s[6] * s[9];
    inv[1] = -s[1] * s[10] * s[15] + s[1] * s[11] * s[14] + s[9] * s[2] * s[15] - s[9] * s[3] * s[14] -
             s[13] * s[2] * s[11] + s[13] * s[3] * s[10];
    inv[5] = s[0] * s[10] * s[15] - s[0] * s[11] * s[14] - s[8] * s[2] * s[15] + s[8] * s[3] * s[14] +
             s[12] * s[2] * s[11] - s[12] * s[3] * s[10];
    inv[9] = -s[0] * s[9] * s[15] + s[0] * s[11] * s[13] + s[8] * s[1] * s[15] - s[8] * s[3] * s[13] -
             s[12] * s[1] * s[11] + s[12] * s[3] * s[9];
    inv[13] = s[0] * s[9] * s[14] - s[0] * s[10] * s[13] - s[8] * s[1] * s[14] + s[8] * s[2] * s[13] +
              s[12] * s[1] * s[10] - s[12] * s[2] * s[9];
    inv[2] = s[1] * s[6] * s[15] - s[1] * s[7] * s[14] - s[5] * s[2] * s[15] + s[5] * s[3] * s[14] +
             s[13] * s[2] * s[7] - s[13] * s[3] * s[6];
    inv[6] = -s[0] * s[6] * s[15] + s[0] * s[7] * s[14] + s[4] * s[2] * s[15] - s[4] * s[3] * s[14] -
             s[12] * s[2] * s[7] + s[12] * s[3] * s[6];
    inv[10] = s[0] * s[5] * s[15] - s[0] * s[7] * s[13] - s[4] * s[1] * s[15] + s[4] * s[3] * s[13] +
              s[12] * s[1] * s[7] - s[12] * s[3] * s[5];
    inv[14] = -s[0] * s[5] * s[14] + s[0] * s[6] * s[13] + s[4] * s[1] * s[14] - s[4] * s[2] * s[13] -
              s[12] * s[1] * s[6] + s[12] * s[2] * s[5];
    inv[3] = -s[1] * s[6] * s[11] + s[1] * s[7] * s[10] + s[5] * s[2] * s[11] - s[5] * s[3] * s[10] -
             s[9] * s[2] * s[7] + s[9] * s[3] * s[6];
    inv[7] = s[0] * s[6] * s[11] - s[0] * s[7] * s[10] - s[4] * s[2] * s[11] + s[4] * s[3] * s[10] +
             s[8] * s[2] * s[7] - s[8] * s[3] * s[6];
    inv[11] = -s[0] * s[5] * s[11] + s[0] * s[7] * s[9] + s[4] * s[1] * s[11] - s[4] * s[3] * s[9] -
              s[8] * s[1] * s[7] + s[8] * s[3] * s[5];
    inv[15] = s[0] * s[5] * s[10] - s[0] * s[6] * s[9] - s[4] * s[1] * s[10] + s[4] * s[2] * s[9] +
              s[8] * s[1] * s[6] - s[8] * s[2] * s[5];
    // Expands along the first row, whose cofactors lie in the first column of inv because of the
    // transposition.
    det = s[0] * inv[0] + s[1] * inv[4] + s[2] * inv[8] + s[3] * inv[12];
}
}  // namespace

float Matrix4x4::determinant() const {
    double inv[16], det;
    Inverse4(m, inv, det);
    return static_cast<float>(det);
}

Matrix4x4 Matrix4x4::inverse() const {
    double inv[16], det;
    Inverse4(m, inv, det);
    // A matrix that is singular or nearly so yields zero() instead of infinities. The limit is
    // absolute: a uniform 3D scale of 1e-11 has determinant 1e-33 and counts as singular, while
    // 1e-9 still inverts.
    if (std::fabs(det) < 1e-30) return zero();
    Matrix4x4 out;
    // Dividing before narrowing to float keeps the double precision until the last step.
    for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
    return out;
}

Vector3 Matrix4x4::lossyScale() const {
    // Column lengths are never negative, so mirroring is lost: a scale of -2 on x reads as 2.
    return {Vector3(m[0][0], m[1][0], m[2][0]).magnitude(), Vector3(m[0][1], m[1][1], m[2][1]).magnitude(),
            Vector3(m[0][2], m[1][2], m[2][2]).magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    // Only the z and y columns are used, as forward and up; the x column, and any mirroring along
    // it, has no influence.
    Vector3 z(m[0][2], m[1][2], m[2][2]), y(m[0][1], m[1][1], m[2][1]);
    return Quaternion::LookRotation(z, y);
}

}  // namespace OrlaxEngine
