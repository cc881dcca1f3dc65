/*
 * Builds, blends and takes apart rotations, with angles in degrees at the interface and radians
 * inside. Euler composes three AngleAxis turns, and eulerAngles reads such angles back from matrix
 * terms. LookRotation builds an orthonormal basis for FromBasis, or falls back on FromToRotation
 * when up gives no side axis. The clamped blends hand over to their unclamped forms, and
 * RotateTowards turns the result of Angle into a blend factor. Since q and -q are the same
 * rotation, comparing and blending first deal with the sign of the dot product.
 */
#include "engine/maths/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace OrlaxEngine {
namespace {
constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;

// Maps an angle onto [0, 360). fmod keeps the sign of its input, so -390 becomes -30 and then 330.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which lies outside the range, so it
    // becomes 0.
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, Vector3::right());
    Quaternion qy = AngleAxis(yDeg, Vector3::up());
    Quaternion qz = AngleAxis(zDeg, Vector3::forward());
    // The rightmost factor acts on a vector first, so the order of this product is the Euler
    // order; eulerAngles relies on the same one.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.normalized();
    // normalized() gives zero for a near-zero axis, which would otherwise leave a quaternion that
    // is not of unit length.
    if (n.sqrMagnitude() == 0) return identity();
    // A quaternion holds half the angle: 90 degrees about +y gives (0, 0.7071, 0, 0.7071).
    float half = angleDeg * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q compare as equal; the cap at 1 keeps rounding from pushing
    // acos into NaN.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Turns below about 0.16 degrees count as 0, where acos is too coarse in float. RotateTowards
    // relies on this exact 0.
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosom = Dot(a, b);
    if (cosom < 0) {  // take the short way round
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0, s1;
    // Nearly equal rotations make sinom approach 0, so plain linear weights replace the division;
    // the final Normalize restores unit length.
    if (cosom > 0.9995f) {
        s0 = 1 - t;
        s1 = t;
    } else {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        s0 = std::sin((1 - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    return Normalize({a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Flipping b picks the nearer of its two equivalent signs, so the blend does not go the long
    // way round.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Also guards the division below.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3. The cap stops an overshoot; a negative
    // maxDegrees gives a negative t and turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

namespace {
// Rotation from an orthonormal basis given as the images of +x, +y, +z.
Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
    // The branches pick a component that is well away from zero to divide by. Here 1 + trace
    // equals 4w², so s is 4w; the other three do the same for x, y or z. The identity has trace 3,
    // s = 4 and w = 1.
    float trace = x.x + y.y + z.z;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    } else if (x.x > y.y && x.x > z.z) {
        float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (y.y > z.z) {
        float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return Quaternion::Normalize(q);
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.normalized();
    if (z.sqrMagnitude() == 0) return identity();
    Vector3 x = Vector3::Cross(up, z).normalized();
    // The cross product vanishes when up is parallel to z or is itself zero, so there is no side
    // axis to build from.
    if (x.sqrMagnitude() == 0) return FromToRotation(Vector3::forward(), z);
    // z and x are perpendicular unit vectors, so y needs no normalising.
    Vector3 y = Vector3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    if (d <= -1.0f + 1e-6f) {  // opposite: any perpendicular axis does
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        // a lies along the x axis, so crossing it with right gave no axis; up is then
        // perpendicular to it.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin θ and 1 + d is 1 + cos θ; normalised, they become the sine
    // and cosine of θ/2, with no trigonometric call. Opposite directions would make all four terms
    // 0, hence the separate case above.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    float w = std::clamp(q.w, -1.0f, 1.0f);
    angleDeg = 2.0f * std::acos(w) * kRad2Deg;
    // The sine of the half angle, which is the length of the vector part. Near 0 the axis is
    // undefined, so +x stands in.
    float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = Normalize(*this);
    // Rotation-matrix terms of R = Ry * Rx * Rz.
    float m12 = 2 * (q.y * q.z - q.x * q.w);
    // m12 is -sin(x) in this order; the clamp keeps asin defined after rounding.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Both atan2 calls below have arguments scaled by cos(x), which carry no usable direction once
    // x is close to ±90 degrees.
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2 * (q.x * q.z + q.y * q.w);
        float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float m10 = 2 * (q.x * q.y + q.z * q.w);
        float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {  // gimbal lock: fold z into y
        float m20 = 2 * (q.x * q.z - q.y * q.w);
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        // At x = 90 the matrix depends on y - z alone, so Euler(90, 30, 10) reads back as about
        // (90, 20, 0); at x = -90 it depends on y + z.
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

}  // namespace OrlaxEngine
