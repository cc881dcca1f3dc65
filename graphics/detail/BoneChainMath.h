#pragma once
// The Verlet bone-chain step shared by the worker-job chains and the animation-job chains:
// step counting, collider pushes and the per-step passes over plain particle records.
#include <algorithm>
#include <cmath>
#include <span>

#include "engine/maths/Matrix4x4.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "graphics/PoseMath.h"

namespace Orvane::DynamicBones::detail {

using OrlaxEngine::Matrix4x4;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector3;

inline constexpr float kZeroSqr = 1e-5f * 1e-5f;
inline bool IsZero(Vector3 v) {
    return v.sqrMagnitude() < kZeroSqr;
}

// Steps due this frame: at most 3, the remainder dropped when the third is taken; a rate of 0
// or less steps once per frame.
inline int StepCount(float& accumulate, float dt, float updateRate) {
    if (updateRate <= 0) return 1;
    const float interval = 1.0f / updateRate;
    accumulate += dt;
    int n = 0;
    while (accumulate >= interval) {
        accumulate -= interval;
        if (++n >= 3) {
            accumulate = 0;
            break;
        }
    }
    return n;
}

inline void OutsideSphere(Vector3& p, float r, Vector3 c, float R) {
    const float reach = r + R;
    const Vector3 d = p - c;
    const float sq = d.sqrMagnitude();
    if (sq > 0 && sq < reach * reach) p = c + d * (reach / std::sqrt(sq));
}

inline void InsideSphere(Vector3& p, float r, Vector3 c, float R) {
    const float reach = R - r;
    const Vector3 d = p - c;
    const float sq = d.sqrMagnitude();
    if (sq > reach * reach) p = c + d * (reach / std::sqrt(sq));
}

// Outside: push when 0 < distance² < R'²; inside: pull back when distance² > R'².
template <bool Outside>
void CapsulePush(Vector3& p, float reach, Vector3 c0, Vector3 c1) {
    auto due = [reach](float sq) { return Outside ? (sq > 0 && sq < reach * reach) : sq > reach * reach; };
    const Vector3 a = c1 - c0;
    const Vector3 d = p - c0;
    const float t = Vector3::Dot(d, a);
    const float aa = a.sqrMagnitude();
    if (t <= 0) {
        const float sq = d.sqrMagnitude();
        if (due(sq)) p = c0 + d * (reach / std::sqrt(sq));
    } else if (t >= aa) {
        const Vector3 e = p - c1;
        const float sq = e.sqrMagnitude();
        if (due(sq)) p = c1 + e * (reach / std::sqrt(sq));
    } else if (aa > 0) {
        const Vector3 q = d - a * (t / aa);
        const float sq = q.sqrMagnitude();
        if (due(sq)) {
            const float len = std::sqrt(sq);
            p += q * ((reach - len) / len);
        }
    }
}

inline void OutsideCapsule(Vector3& p, float r, Vector3 c0, Vector3 c1, float R) {
    CapsulePush<true>(p, R + r, c0, c1);
}
inline void InsideCapsule(Vector3& p, float r, Vector3 c0, Vector3 c1, float R) {
    CapsulePush<false>(p, R - r, c0, c1);
}

inline Vector3 AxisOffset(int direction, float h) {
    switch (direction) {
        case 0:
            return {h, 0, 0};
        case 1:
            return {0, h, 0};
        case 2:
            return {0, 0, h};
        default:
            return Vector3::zero();
    }
}

// A collider's shape placed by toWorld (a point map); the radius is used as given.
template <class ToWorld>
void CollideShape(Vector3& p, float r, int direction, Vector3 center, bool inside, float radius, float height,
                  float worldRadius, ToWorld toWorld) {
    const float h = height * 0.5f - radius;
    if (h <= 0) {
        const Vector3 c = toWorld(center);
        inside ? InsideSphere(p, r, c, worldRadius) : OutsideSphere(p, r, c, worldRadius);
        return;
    }
    const Vector3 off = AxisOffset(direction, h);
    const Vector3 c0 = toWorld(center - off), c1 = toWorld(center + off);
    inside ? InsideCapsule(p, r, c0, c1, worldRadius) : OutsideCapsule(p, r, c0, c1, worldRadius);
}

// A collider's shape in world space. Its matrix is the same for every step of a frame, so the
// ends are placed once and each particle only pays for the push.
struct PlacedShape {
    Vector3 c0, c1;
    float radius = 0;
    bool capsule = false, inside = false;
};

template <class Shape = PlacedShape>
Shape PlaceShape(const Matrix4x4& m, int direction, Vector3 center, bool inside, float radius, float height) {
    const float h = height * 0.5f - radius;
    if (h <= 0) {
        const Vector3 c = PoseMath::Point(m, center);
        return {c, c, radius, false, inside};
    }
    const Vector3 off = AxisOffset(direction, h);
    return {PoseMath::Point(m, center - off), PoseMath::Point(m, center + off), radius, true, inside};
}

template <class Shape>
void Push(const Shape& s, Vector3& p, float r) {
    if (!s.capsule)
        s.inside ? InsideSphere(p, r, s.c0, s.radius) : OutsideSphere(p, r, s.c0, s.radius);
    else
        s.inside ? InsideCapsule(p, r, s.c0, s.c1, s.radius) : OutsideCapsule(p, r, s.c0, s.c1, s.radius);
}

inline void CollideWithMatrix(Vector3& p, float r, const Matrix4x4& m, int direction, Vector3 center,
                              bool inside, float radius, float height) {
    Push(PlaceShape(m, direction, center, inside, radius, height), p, r);
}

// Share of the stiffness bound the weight lets through.
inline float Stiffness(float stiffness, float weight) {
    return std::clamp(1 + (stiffness - 1) * weight, 0.0f, 1.0f);
}

// Keeps pos within 2·L·(1 − s) of its rest position.
inline void Bound(Vector3& pos, Vector3 rest, float length, float s) {
    const Vector3 d = rest - pos;
    const float len = d.magnitude();
    const float allowed = 2 * length * (1 - s);
    if (len > allowed) pos += d * ((len - allowed) / len);
}

inline void KeepLength(Vector3& pos, Vector3 parent, float length) {
    const Vector3 d = parent - pos;
    const float len = d.magnitude();
    if (len > 0) pos += d * ((len - length) / len);
}

// Gravity beyond what the root's turned rest gravity already gives, plus the constant force.
inline Vector3 StepForce(Vector3 gravity, Vector3 restGravity, Vector3 force, float objectScale) {
    const Vector3 gn = gravity.normalized();
    return (gravity - gn * std::max(Vector3::Dot(restGravity, gn), 0.0f) + force) * objectScale;
}

// The root particle follows its bone.
inline void FollowBone(Vector3& position, Vector3& prevPosition, Vector3 bone) {
    prevPosition = position;
    position = bone;
}

// Inertia with damping, the force and the share of the object's movement followed rigidly.
inline void Integrate(Vector3& position, Vector3& prevPosition, Vector3 force, Vector3 objectMove,
                      float inert, float damping) {
    const Vector3 v = position - prevPosition;
    const Vector3 m = objectMove * inert;
    prevPosition = position + m;
    position = position + v * (1 - damping) + force + m;
}

// Whether the step turns particle i's bone: it has a child particle (in depth-first order the
// first one follows it) and fewer than two child transforms. Other bones keep their animated
// rotation.
template <class Span>
bool RotationSimulated(const Span& data, int i) {
    const auto k = static_cast<std::size_t>(i);
    return data[k].childCount < 2 && k + 1 < data.size() && data[k + 1].parentIndex == i;
}

// A particle's rest offset from its parent and its rest length; both come from the captured
// pose alone, so they hold for every step of the frame.
struct Rest {
    Vector3 offset;
    float length = 0;
};

// World offsets: the animation-job chains take the captured world offset from the parent as
// the rest offset and do not divide by the bone's scale when turning bones. With `rest` given
// (one record per particle), Run works the rest values out once per frame into it.
template <class Data, class Update, class Write, class RestRecord = Rest>
struct ChainView {
    std::span<const Data> data;
    std::span<const Update> update;
    std::span<Write> write;
    bool worldOffsets = false;
    std::span<RestRecord> rest = {};

    float RestLength(int i, int p) const {
        if (!rest.empty()) return rest[i].length;
        const Data& d = data[i];
        if (IsZero(d.endOffset)) return Vector3::Distance(update[p].oriPosition, update[i].oriPosition);
        return Vector3::Scale(d.endOffset, update[p].oriScale).magnitude();
    }
    Vector3 RestOffset(int i, int p) const {
        if (!rest.empty()) return rest[i].offset;
        const Update& up = update[p];
        const Data& d = data[i];
        if (IsZero(d.endOffset)) {
            const Vector3 world = update[i].oriPosition - up.oriPosition;
            if (worldOffsets) return world;
            return up.oriRotation * (Quaternion::Inverse(up.oriRotation) * world);
        }
        return up.oriRotation * Vector3::Scale(d.endOffset, up.oriScale);
    }
    Vector3 RestPosition(int i, int p) const { return write[p].position + RestOffset(i, p); }

    void PrepareRest() {
        if (rest.empty()) return;
        const std::span<RestRecord> out = rest;
        rest = {};
        for (int i = 1; i < static_cast<int>(write.size()); ++i) {
            const int p = data[i].parentIndex;
            out[i] = {RestOffset(i, p), RestLength(i, p)};
        }
        rest = out;
    }

    template <class Root>
    void UpdateParticles1(const Root& root) const {
        const Vector3 force =
            StepForce(root.gravity, update[0].oriRotation * root.localGravity, root.force, root.objectScale);
        for (std::size_t i = 0; i < write.size(); ++i) {
            Write& w = write[i];
            const Data& d = data[i];
            if (d.parentIndex < 0)
                FollowBone(w.position, w.prevPosition, update[0].oriPosition);
            else
                Integrate(w.position, w.prevPosition, force, root.objectMove, d.inert, d.damping);
        }
    }

    template <class Root, class Collide>
    void UpdateParticles2(const Root& root, Collide&& collide) const {
        for (int i = 1; i < static_cast<int>(write.size()); ++i) {
            const Data& d = data[i];
            const int p = d.parentIndex;
            Vector3 pos = write[i].position;
            const float length = RestLength(i, p);
            const float s = Stiffness(d.stiffness, root.weight);
            if (d.elasticity > 0 || s > 0) {
                const Vector3 rest = RestPosition(i, p);
                pos += (rest - pos) * d.elasticity;
                if (s > 0) Bound(pos, rest, length, s);
            }
            collide(pos, d.radius * root.objectScale);
            KeepLength(pos, write[p].position, length);
            write[i].position = pos;
        }
    }

    template <class Root>
    void SkipUpdateParticles(const Root& root) const {
        for (int i = 0; i < static_cast<int>(write.size()); ++i) {
            Write& w = write[i];
            const Data& d = data[i];
            if (d.parentIndex < 0) {
                FollowBone(w.position, w.prevPosition, update[0].oriPosition);
                continue;
            }
            w.position += root.objectMove;
            w.prevPosition += root.objectMove;
            const int p = d.parentIndex;
            const float length = RestLength(i, p);
            const float s = Stiffness(d.stiffness, root.weight);
            if (s > 0) Bound(w.position, RestPosition(i, p), length, s);
            KeepLength(w.position, write[p].position, length);
        }
    }

    void FinalTransforms() const {
        for (int i = 1; i < static_cast<int>(write.size()); ++i) {
            const int p = data[i].parentIndex;
            if (data[p].childCount >= 2) continue;
            const Update& up = update[p];
            Vector3 v = data[i].endOffset;
            if (IsZero(v)) {
                v = Quaternion::Inverse(up.oriRotation) * (update[i].oriPosition - up.oriPosition);
                if (!worldOffsets) v = {v.x / up.oriScale.x, v.y / up.oriScale.y, v.z / up.oriScale.z};
            }
            const Quaternion q =
                PoseMath::FromToRotation(up.oriRotation * v, write[i].position - write[p].position);
            write[p].rotation = q * up.oriRotation;
        }
    }

    // The frame's passes; `accumulate` is the chain's carried time. The root's movement enters
    // the first step only.
    template <class Root, class Collide>
    int Run(Root& root, float& accumulate, float dt, Collide&& collide) {
        PrepareRest();
        const int n = StepCount(accumulate, dt, root.updateRate);
        if (n == 0) {
            SkipUpdateParticles(root);
        } else {
            for (int k = 0; k < n; ++k) {
                UpdateParticles1(root);
                UpdateParticles2(root, collide);
                root.objectMove = Vector3::zero();
            }
        }
        FinalTransforms();
        return n;
    }
};

}  // namespace Orvane::DynamicBones::detail
