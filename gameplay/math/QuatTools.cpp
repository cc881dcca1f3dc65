/*
 * Measures, blends, clamps and projects rotations and vectors, keeping no state between calls.
 * Angle queries carry a direction into a reference frame by an inverse rotation, then read yaw
 * with atan2 or pitch with asin. ClampCurve supplies the limiting share for rotations, plain
 * angles and, through ClampDir, directions. Several projection helpers take a shortcut when the
 * normal is world up.
 */
#include "gameplay/math/QuatTools.h"

#include <algorithm>
#include <cmath>

#include "engine/maths/Mathf.h"

namespace Gameplay {

using OrlaxEngine::Mathf;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector2;
using OrlaxEngine::Vector3;

namespace {

constexpr float kRad2Deg = 57.29578f;

Quaternion Look(Vector3 f, Vector3 u) {
    return Quaternion::LookRotation(f, u);
}
Quaternion Inv(Quaternion q) {
    return Quaternion::Inverse(q);
}
// Passes only within about 1e-5 of (0, 1, 0); a longer vertical vector such as (0, 2, 0) takes the
// general path.
bool IsUp(Vector3 n) {
    return (n - Vector3::up()).sqrMagnitude() < 1e-10f;
}
float Yaw(Vector3 v) {
    return std::atan2(v.x, v.z) * kRad2Deg;
}
// v must be unit length, as a y beyond 1 in size makes asin return NaN. Looking straight up gives
// -90.
float Pitch(Vector3 v) {
    return -std::asin(v.y) * kRad2Deg;
}

}  // namespace

// ---- QuatTools ----

float QuatTools::GetYaw(Quaternion space, Vector3 forward) {
    return Yaw(Inv(space) * forward);
}

float QuatTools::GetPitch(Quaternion space, Vector3 forward) {
    return Pitch(Inv(space) * forward.normalized());
}

float QuatTools::GetBank(Quaternion space, Vector3 forward, Vector3 up) {
    // The look turns the space's own up axis forward, so the given up comes out as the roll.
    const Quaternion s = Inv(space);
    return Yaw(Inv(Look(space * Vector3::up(), s * forward)) * (s * up));
}

float QuatTools::GetYaw(Quaternion space, Quaternion rotation) {
    return GetYaw(space, rotation * Vector3::forward());
}

// Needs no normalizing: turning the unit forward axis by a unit rotation keeps its length at 1.
float QuatTools::GetPitch(Quaternion space, Quaternion rotation) {
    return Pitch(Inv(space) * (rotation * Vector3::forward()));
}

float QuatTools::GetBank(Quaternion space, Quaternion rotation) {
    return GetBank(space, rotation * Vector3::forward(), rotation * Vector3::up());
}

// Handing back the inputs at both ends keeps them exact and stops an outside weight from
// extrapolating.
Quaternion QuatTools::Lerp(Quaternion fromRotation, Quaternion toRotation, float weight) {
    if (weight <= 0) return fromRotation;
    if (weight >= 1) return toRotation;
    return Quaternion::Lerp(fromRotation, toRotation, weight);
}

Quaternion QuatTools::Slerp(Quaternion fromRotation, Quaternion toRotation, float weight) {
    if (weight <= 0) return fromRotation;
    if (weight >= 1) return toRotation;
    return Quaternion::Slerp(fromRotation, toRotation, weight);
}

Quaternion QuatTools::LinearBlend(Quaternion q, float weight) {
    if (weight <= 0) return Quaternion::identity();
    if (weight >= 1) return q;
    return Quaternion::Lerp(Quaternion::identity(), q, weight);
}

Quaternion QuatTools::SphericalBlend(Quaternion q, float weight) {
    if (weight <= 0) return Quaternion::identity();
    if (weight >= 1) return q;
    return Quaternion::Slerp(Quaternion::identity(), q, weight);
}

// Keeps only the angle of the from-to rotation and applies it about axis instead of a. The fit is
// exact when the two are parallel, so both directions should be perpendicular to axis.
Quaternion QuatTools::FromToAroundAxis(Vector3 fromDirection, Vector3 toDirection, Vector3 axis) {
    const Quaternion r = Quaternion::FromToRotation(fromDirection, toDirection);
    float angle = 0;
    Vector3 a;
    r.ToAngleAxis(angle, a);
    if (Vector3::Dot(axis, a) < 0) angle = -angle;
    return Quaternion::AngleAxis(angle, axis);
}

Quaternion QuatTools::RotationToLocalSpace(Quaternion space, Quaternion rotation) {
    return Inv(Inv(space) * rotation);
}

Quaternion QuatTools::FromToRotation(Quaternion from, Quaternion to) {
    if (Quaternion::Dot(from, to) > 0.999999f) return Quaternion::identity();
    return to * Inv(from);
}

// Picks the axis with the largest component by size, with its sign: (0.2, -0.9, 0.3) yields (0,
// -1, 0). Ties go to right, then up; zero yields right.
Vector3 QuatTools::GetAxis(Vector3 v) {
    Vector3 axis = Vector3::right();
    float best = Vector3::Dot(v, Vector3::right());
    const float up = Vector3::Dot(v, Vector3::up());
    if (std::fabs(up) > std::fabs(best)) {
        axis = Vector3::up();
        best = up;
    }
    const float fwd = Vector3::Dot(v, Vector3::forward());
    if (std::fabs(fwd) > std::fabs(best)) {
        axis = Vector3::forward();
        best = fwd;
    }
    return best < 0 ? -axis : axis;
}

// The caller scales its angle by this share, which is 1 up to 180 * (1 - clampWeight) degrees. At
// weight 0.5 without smoothing, 135 degrees gives a = 0.25, c = 0.667, d = 0.5 and a share of
// 0.333, leaving 45 degrees.
float QuatTools::ClampCurve(float alpha, float clampWeight, int clampSmoothing) {
    const float a = 1.0f - alpha / 180.0f;
    // At alpha 0 the divisor is zero, but a weight below 1 makes the quotient minus infinity and c
    // clamps to 1. Weight 1 would give 0 / 0, hence the callers' early returns.
    const float c = Mathf::Clamp01(1.0f - (clampWeight - a) / (1.0f - a));
    float d = Mathf::Clamp01(a / clampWeight);
    // The steps settle on a fixed point within a few dozen rounds; a script's huge count must
    // not spin the frame for nothing once they have.
    for (int i = 0; i < clampSmoothing; ++i) {
        const float next = std::sin(d * Mathf::PI * 0.5f);
        if (next == d) break;
        d = next;
    }
    return c * d;
}

Quaternion QuatTools::ClampRotation(Quaternion rotation, float clampWeight, int clampSmoothing) {
    if (clampWeight >= 1) return Quaternion::identity();
    if (clampWeight <= 0) return rotation;
    // q and -q are the same rotation, so the sign is dropped; the cap stops rounding above 1 from
    // making acos return NaN.
    const float dot = std::min(std::fabs(Quaternion::Dot(Quaternion::identity(), rotation)), 1.0f);
    const float alpha = dot > 0.999999f ? 0.0f : 2.0f * std::acos(dot) * kRad2Deg;
    return Slerp(Quaternion::identity(), rotation, ClampCurve(alpha, clampWeight, clampSmoothing));
}

// Limits the size and keeps the sign: -135 at weight 0.5 without smoothing gives -45. Wrap the
// angle into -180 to 180 first, since beyond that the share is 0.
float QuatTools::ClampAngle(float angle, float clampWeight, int clampSmoothing) {
    if (clampWeight >= 1) return 0;
    if (clampWeight <= 0) return angle;
    return angle * Mathf::Clamp01(ClampCurve(std::fabs(angle), clampWeight, clampSmoothing));
}

// Solves result * Look(axis1, axis2) = targetRotation * Look(targetAxis1, targetAxis2). The first
// axes line up exactly and the second ones settle the roll, so a pair must not be parallel.
Quaternion QuatTools::MatchRotation(Quaternion targetRotation, Vector3 targetAxis1, Vector3 targetAxis2,
                                    Vector3 axis1, Vector3 axis2) {
    return targetRotation * Look(targetAxis1, targetAxis2) * Inv(Look(axis1, axis2));
}

// fmod keeps the sign, so both ends need folding: 270 becomes -90 and -270 becomes 90. Exactly 180
// returns -180, and -180 returns 180.
float QuatTools::ToBiPolar(float angle) {
    float x = std::fmod(angle, 360.0f);
    if (x >= 180) return x - 360;
    if (x <= -180) return x + 360;
    return x;
}

Vector3 QuatTools::ToBiPolar(Vector3 euler) {
    return {ToBiPolar(euler.x), ToBiPolar(euler.y), ToBiPolar(euler.z)};
}

// No quaternion can express a reflection, so forward and up are reflected in x and a proper
// rotation is rebuilt from them.
Quaternion QuatTools::MirrorYZ(Quaternion r) {
    const Vector3 f = r * Vector3::forward();
    const Vector3 u = r * Vector3::up();
    return Look({-f.x, f.y, f.z}, {-u.x, u.y, u.z});
}

Quaternion QuatTools::MirrorYZ(Quaternion r, Quaternion space) {
    return space * MirrorYZ(Inv(space) * r);
}

// ---- CVector2Tools ----

Vector2 CVector2Tools::XZ(Vector3 v) {
    return {v.x, v.z};
}

float CVector2Tools::DeltaAngle(Vector2 dir1, Vector2 dir2) {
    const float h1 = std::atan2(dir1.x, dir1.y) * kRad2Deg;
    const float h2 = std::atan2(dir2.x, dir2.y) * kRad2Deg;
    float t = h2 - h1;
    // Headings 170 and -170 differ by -340, which wraps to 20; the clamp catches rounding at the
    // edges.
    t = std::clamp(t - std::floor(t / 360.0f) * 360.0f, 0.0f, 360.0f);
    return t > 180 ? t - 360 : t;
}

float CVector2Tools::DeltaAngleXZ(Vector3 dir1, Vector3 dir2) {
    return DeltaAngle(XZ(dir1), XZ(dir2));
}

// Solves for t, which runs from 0 at p1 to 1 at p2. A segment wholly inside has one root below 0
// and one above 1, so it returns false; equal endpoints make t NaN and also return false.
bool CVector2Tools::LineCircleIntersect(Vector2 p1, Vector2 p2, Vector2 c, float r) {
    const Vector2 d = p2 - p1;
    const Vector2 e = c - p1;
    const float dd = Vector2::Dot(d, d);
    const float b = 2 * Vector2::Dot(d, e);
    const float disc = b * b - 4 * dd * (Vector2::Dot(e, e) - r * r);
    if (disc < 0) return false;
    const float s = std::sqrt(disc);
    const float t1 = (b - s) / (2 * dd);
    if (t1 >= 0 && t1 <= 1) return true;
    const float t2 = (b + s) / (2 * dd);
    return t2 >= 0 && t2 <= 1;
}

// The centre lies |D| / |dir| from the line. Comparing squares without dividing means dir needs no
// normalizing, and a tangent line counts.
bool CVector2Tools::RayCircleIntersect(Vector2 p1, Vector2 dir, Vector2 c, float r) {
    const Vector2 a = p1 - c;
    const Vector2 b = p1 + dir - c;
    const float D = a.x * b.y - b.x * a.y;
    return r * r * Vector2::Dot(dir, dir) - D * D >= 0;
}

// ---- CVector3Tools ----

float CVector3Tools::GetYaw(Vector3 forward) {
    return Yaw(forward);
}

float CVector3Tools::GetPitch(Vector3 forward) {
    return Pitch(forward.normalized());
}

float CVector3Tools::GetBank(Vector3 forward, Vector3 up) {
    return Yaw(Inv(Look(Vector3::up(), forward)) * up);
}

float CVector3Tools::GetYaw(Vector3 spaceForward, Vector3 spaceUp, Vector3 forward) {
    return Yaw(Inv(Look(spaceForward, spaceUp)) * forward);
}

float CVector3Tools::GetPitch(Vector3 spaceForward, Vector3 spaceUp, Vector3 forward) {
    return Pitch(Inv(Look(spaceForward, spaceUp)) * forward);
}

float CVector3Tools::GetBank(Vector3 spaceForward, Vector3 spaceUp, Vector3 forward, Vector3 up) {
    const Quaternion s = Inv(Look(spaceForward, spaceUp));
    return Yaw(Inv(Look(spaceUp, s * forward)) * (s * up));
}

Vector3 CVector3Tools::Lerp(Vector3 fromVector, Vector3 toVector, float weight) {
    if (weight <= 0) return fromVector;
    if (weight >= 1) return toVector;
    return fromVector + (toVector - fromVector) * weight;
}

Vector3 CVector3Tools::SlerpVectors(Vector3 from, Vector3 to, float weight) {
    const float la = from.magnitude();
    const float lb = to.magnitude();
    if (la < 1e-5f || lb < 1e-5f) return Vector3::LerpUnclamped(from, to, weight);
    const Vector3 na = from / la;
    const Vector3 nb = to / lb;
    const float dot = std::clamp(Vector3::Dot(na, nb), -1.0f, 1.0f);
    const float theta = std::acos(dot) * weight;
    // Taking out the part along na leaves a perpendicular, so na and rel span the turning plane.
    Vector3 rel = (nb - na * dot).normalized();
    if (rel == Vector3::zero()) {
        // Parallel or opposite: any perpendicular serves as the turning plane.
        rel = Vector3::Cross(na, std::fabs(na.x) < 0.9f ? Vector3::right() : Vector3::up()).normalized();
    }
    const Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * (la + (lb - la) * weight);
}

Vector3 CVector3Tools::OrthoTangent(Vector3 normal, Vector3 tangent) {
    const Vector3 n = normal.normalized();
    return (tangent - n * Vector3::Dot(n, tangent)).normalized();
}

Vector3 CVector3Tools::Slerp(Vector3 fromVector, Vector3 toVector, float weight) {
    if (weight <= 0) return fromVector;
    if (weight >= 1) return toVector;
    return SlerpVectors(fromVector, toVector, weight);
}

Vector3 CVector3Tools::ExtractVertical(Vector3 v, Vector3 verticalAxis, float weight) {
    if (weight <= 0) return Vector3::zero();
    if (IsUp(verticalAxis)) return Vector3(0, v.y, 0) * weight;
    return Vector3::Project(v, verticalAxis) * weight;
}

Vector3 CVector3Tools::ExtractHorizontal(Vector3 v, Vector3 normal, float weight) {
    if (weight <= 0) return Vector3::zero();
    if (IsUp(normal)) return Vector3(v.x, 0, v.z) * weight;
    // The tangent is the direction of v within the plane, so projecting onto it drops the part
    // along normal.
    return Vector3::Project(v, OrthoTangent(normal, v)) * weight;
}

Vector3 CVector3Tools::Flatten(Vector3 v, Vector3 normal) {
    if (IsUp(normal)) return {v.x, 0, v.z};
    return v - Vector3::Project(v, normal);
}

namespace {
// Turns direction back towards normalDirection by the ClampCurve share once it passes the limit.
// Both early weight exits leave clampValue at 1, so changed is what tells them apart.
Vector3 ClampDir(Vector3 direction, Vector3 normalDirection, float clampWeight, int clampSmoothing,
                 bool& changed, float& clampValue) {
    changed = false;
    clampValue = 1;
    if (clampWeight <= 0) return direction;
    if (clampWeight >= 1) {
        changed = true;
        return normalDirection;
    }
    const float alpha = Vector3::Angle(normalDirection, direction);
    // At weight 0.5 the limit is 90 degrees. Past this test alpha is above 0, which keeps
    // ClampCurve's divisor from being zero.
    if (1.0f - alpha / 180.0f > clampWeight) {
        clampValue = 0;
        return direction;
    }
    const float share = QuatTools::ClampCurve(alpha, clampWeight, clampSmoothing);
    changed = true;
    clampValue = 1.0f - share;
    // Length is interpolated along with the angle, so inputs of unequal length give a result
    // between the two.
    return CVector3Tools::SlerpVectors(normalDirection, direction, share);
}
}  // namespace

Vector3 CVector3Tools::ClampDirection(Vector3 direction, Vector3 normalDirection, float clampWeight,
                                      int clampSmoothing, float& clampValue) {
    bool changed = false;
    return ClampDir(direction, normalDirection, clampWeight, clampSmoothing, changed, clampValue);
}

Vector3 CVector3Tools::ClampDirection(Vector3 direction, Vector3 normalDirection, float clampWeight,
                                      int clampSmoothing, bool& changed) {
    float clampValue = 0;
    return ClampDir(direction, normalDirection, clampWeight, clampSmoothing, changed, clampValue);
}

Vector3 CVector3Tools::ClampDirection(Vector3 direction, Vector3 normalDirection, float clampWeight,
                                      int clampSmoothing) {
    bool changed = false;
    float clampValue = 0;
    return ClampDir(direction, normalDirection, clampWeight, clampSmoothing, changed, clampValue);
}

Vector3 CVector3Tools::LineToPlane(Vector3 origin, Vector3 direction, Vector3 planeNormal,
                                   Vector3 planePoint) {
    const float k = Vector3::Dot(direction, planeNormal);
    if (k == 0) return Vector3::zero();
    const float t = Vector3::Dot(planePoint - origin, planeNormal) / k;
    return origin + direction.normalized() * t;
}

// Drops point perpendicularly onto the plane by keeping the in-plane part of its offset; with an
// up normal only y changes.
Vector3 CVector3Tools::PointToPlane(Vector3 point, Vector3 planePosition, Vector3 planeNormal) {
    if (IsUp(planeNormal)) return {point.x, planePosition.y, point.z};
    const Vector3 rel = point - planePosition;
    return planePosition + Vector3::Project(rel, OrthoTangent(planeNormal, rel));
}

Vector3 CVector3Tools::TransformPointUnscaled(const Transform& t, Vector3 point) {
    return t.position() + t.rotation() * point;
}

Vector3 CVector3Tools::InverseTransformPointUnscaled(const Transform& t, Vector3 point) {
    return Inv(t.rotation()) * (point - t.position());
}

Vector3 CVector3Tools::TransformPoint(Vector3 tPos, Quaternion tRot, Vector3 tScale, Vector3 point) {
    return tPos + Vector3::Scale(tScale, tRot * point);
}

Vector3 CVector3Tools::InverseTransformPoint(Vector3 tPos, Quaternion tRot, Vector3 tScale, Vector3 point) {
    return Div(Inv(tRot) * (point - tPos), tScale);
}

// Zero components in b are not guarded and give infinity or NaN, so InverseTransformPoint needs a
// scale without zeros.
Vector3 CVector3Tools::Div(Vector3 a, Vector3 b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}

}  // namespace Gameplay
