/*
 * A three-component float vector with the products, projections and limited moves that the
 * rotation and plane code builds on. The constants name +x right, +y up and +z forward. Near-zero
 * input is handled inside: normalized and Project return zero and Angle returns 0, so callers
 * check for those results rather than for NaN. Squared lengths are compared where possible, to put
 * off the square root until it is needed.
 */
#pragma once
#include <cmath>

#include "engine/maths/Vector2.h"

namespace OrlaxEngine {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0) {}
    // Explicit in both directions, so a z component cannot appear or get lost by an implicit
    // conversion.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    // Returns a reference for writing. An index other than 0 or 1 lands on z, without a range
    // check.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    // Exact comparison; use Distance for tolerance.
    constexpr bool operator==(const Vector3&) const = default;

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        // The threshold is on the length, so a valid but very short vector of 1e-5 or less also
        // becomes zero.
        return m > 1e-5f ? *this / m : zero();
    }
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, with right x up = forward. Swapping the arguments flips the
    // sign, and parallel inputs give zero, which LookRotation uses to detect an unusable up.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // Clamping t keeps the result between a and b; use LerpUnclamped to extrapolate.
        return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
    }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float sq = v.sqrMagnitude();
        // (3, 4, 0) limited to 2.5 has squared length 25 against 6.25, so it is scaled to (1.5, 2,
        // 0). A zero vector fails the test and is not divided.
        return sq > maxLength * maxLength ? v / std::sqrt(sq) * maxLength : v;
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float sq = d.sqrMagnitude();
        // Returns target itself when it is within reach, so repeated calls arrive exactly and do
        // not oscillate. The sq == 0 test also protects the division below. From 0 towards x = 10
        // in steps of 3 the stops are 3, 6, 9 and 10.
        if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
        // A negative maxDelta gets here too and moves away from target.
        return current + d / std::sqrt(sq) * maxDelta;
    }
    // Zero for a (near) zero normal.
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        float sq = Dot(onNormal, onNormal);
        // Dividing by the squared length means onNormal need not be a unit vector.
        return sq < 9.9999994e-11f ? zero() : onNormal * (Dot(v, onNormal) / sq);
    }
    // What remains of v once its part along the normal is removed; a near-zero normal leaves v
    // unchanged.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    static constexpr Vector3 Reflect(Vector3 dir, Vector3 normal) {
        // Expects a unit normal, as nothing here divides by its length. (1, -1, 0) against up has
        // dot product -1 and becomes (1, 1, 0).
        return dir - normal * (2.0f * Dot(normal, dir));
    }
    // Unsigned angle in degrees; 0 when either vector is (near) zero.
    static float Angle(Vector3 from, Vector3 to) {
        float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (d < 1e-15f) return 0.0f;
        float c = Dot(from, to) / d;
        // The clamp absorbs rounding in the cosine, since acos is undefined outside [-1, 1].
        return std::acos(c < -1 ? -1 : (c > 1 ? 1 : c)) * 57.29578f;
    }
    // Sign from the turn's sense about axis (clockwise seen along axis is positive).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        float a = Angle(from, to);
        // Just the sign of the dot product matters, so axis need not be normalised. If it is
        // perpendicular to the turn's own axis, the result stays positive.
        return Dot(axis, Cross(from, to)) < 0 ? -a : a;
    }
};

// Forwards to the member operator, so both operand orders give the same result.
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

}  // namespace OrlaxEngine
