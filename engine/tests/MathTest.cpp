/*
 * Checks the maths types, the animation curve and the random generator against values worked out
 * by hand or against a second way to reach the same result. Comparisons use a tolerance where
 * rounding is expected and exact equality where a fixed answer is promised, such as identity, zero
 * or a refused index. Much of the effort goes to degenerate input: zero directions, opposite
 * vectors, singular matrices, empty curves and NaN times. The tests stand alone, except that
 * Random keeps static state, which its test seeds and cleans up itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "MathExpect.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/maths/Bounds.h"
#include "engine/maths/Color32.h"
#include "engine/maths/Mathf.h"
#include "engine/maths/Matrix4x4.h"
#include "engine/maths/Plane.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Random.h"

using namespace OrlaxEngine;
using enginetest::ExpectNear;
using enginetest::ExpectSameRotation;

TEST(Quaternion, EulerReadsBackInZeroTo360) {
    // Angles wrap into 0 to 360, so -10 reads back as 350, and 765 below loses two full turns to
    // give 45.
    ExpectNear(Quaternion::Euler(-10, -20, -30).eulerAngles(), {350, 340, 330}, 1e-3f);
    ExpectNear(Quaternion::Euler(0, 720 + 45, 0).eulerAngles(), {0, 45, 0}, 1e-3f);
    ExpectNear(Quaternion::identity().eulerAngles(), {0, 0, 0});
}

TEST(Quaternion, TurnAboutUpAndLookRotation) {
    for (float a : {0.0f, 30.0f, 90.0f, 135.0f, 200.0f, -60.0f}) {
        SCOPED_TRACE(a);
        const float r = a * Mathf::Deg2Rad;
        // A positive turn about up carries forward towards right: at 90 degrees the result is (1,
        // 0, 0). AngleAxis and Euler must agree on this sign.
        ExpectNear(Quaternion::AngleAxis(a, Vector3::up()) * Vector3::forward(),
                   {std::sin(r), 0, std::cos(r)});
        ExpectNear(Quaternion::Euler(0, a, 0) * Vector3::forward(), {std::sin(r), 0, std::cos(r)});
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity());
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::AngleAxis(90, Vector3::up()));
    // Looking down with the default up: +z goes down, up stays in the forward half-plane.
    Quaternion down = Quaternion::LookRotation(Vector3::down());
    // Forward is opposite to the default up here, so their cross product is zero and cannot supply
    // the right axis.
    ExpectNear(down * Vector3::forward(), Vector3::down());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    Quaternion look = Quaternion::LookRotation({1, 2, 3}, {0, 1, 0.2f});
    ExpectNear(look * Vector3::forward(), Vector3(1, 2, 3).normalized());
    // The given up is not perpendicular to the direction. Forward is matched exactly and up only
    // as far as possible, which leaves right perpendicular to the given up.
    EXPECT_NEAR(Vector3::Dot(look * Vector3::right(), {0, 1, 0.2f}), 0.0f, 1e-5f);
}

TEST(Quaternion, SlerpClampsAndTakesTheShortArc) {
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
    // Slerp limits t to 0..1, so 2 lands on b and -1 on a. SlerpUnclamped below carries on past b:
    // twice 90 is 180.
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
    ExpectSameRotation(Quaternion::Slerp(a, b, -1.0f), a);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up()));
    // 270 about up is -90 the short way: halfway is -45.
    ExpectSameRotation(Quaternion::Slerp(a, Quaternion::AngleAxis(270, Vector3::up()), 0.5f),
                       Quaternion::AngleAxis(-45, Vector3::up()));
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::up()));
    ExpectSameRotation(Quaternion::Lerp(a, b, 5.0f), b);
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::AngleAxis(30, Vector3::up()));
}

TEST(Quaternion, FromToAndAngleAxis) {
    // The second pair is exactly opposite, where the cross product gives no axis and any
    // perpendicular one will do. The check therefore looks at where the vector lands, not at the
    // rotation. The third pair is not unit length, hence the normalizing.
    const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 2, 3}, {-3, 1, 0.5f}}};
    for (auto& p : pairs)
        ExpectNear(Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized());
    float angle;
    Vector3 axis;
    Quaternion::AngleAxis(75, {1, 1, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-3f);
    ExpectNear(axis, Vector3(1, 1, 0).normalized());
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    // A zero turn has no axis of its own; right is the agreed answer, so callers still get a unit
    // vector.
    EXPECT_EQ(axis, Vector3::right());
}

TEST(Matrix4x4, InverseProjectionAndPointDivide) {
    Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 0.5f, 3});
    ExpectNear((trs * trs.inverse()).MultiplyPoint({4, 5, 6}), {4, 5, 6});
    // A zero scale on x makes the determinant 0, so there is no inverse and the zero matrix is
    // returned.
    EXPECT_EQ(Matrix4x4::Scale({0, 1, 1}).inverse(), Matrix4x4::zero());

    // fov 90, aspect 2, near 1, far 11 by hand.
    Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 11);
    // tan(90 / 2) is 1, so y scales by 1 and x by 1 / 2. Depth uses -(11 + 1) / (11 - 1) = -1.2
    // and -2 * 11 * 1 / (11 - 1) = -2.2.
    EXPECT_NEAR(p(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(p(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(p(2, 2), -1.2f, 1e-6f);
    EXPECT_NEAR(p(2, 3), -2.2f, 1e-6f);
    // This row makes w equal to -z, so the divide is by the distance in front of a camera that
    // looks along -z.
    EXPECT_EQ(p(3, 2), -1.0f);
    EXPECT_EQ(p(3, 3), 0.0f);
    // Near and far planes land on -1 and +1 after the w divide; the inverse undoes it.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -1}).z, -1.0f, 1e-6f);
    // At z = -11 the row gives 13.2 - 2.2 = 11, and w is 11, so the result is 1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -11}).z, 1.0f, 1e-5f);
    ExpectNear(p.inverse().MultiplyPoint(p.MultiplyPoint({1, -2, -5})), {1, -2, -5});
    ExpectNear(Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10).MultiplyPoint({2, 1, -10}), {1, 1, 1});
}

TEST(Mathf, RoundingHalvesToEvenAndHelpers) {
    const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2},  {-0.5f, 0},
                                           {-1.5f, -2}, {2.6f, 3}, {-2.4f, -2}};
    // A half goes to the even neighbour: 1.5 and 2.5 both give 2, and -0.5 gives 0.
    for (auto [v, want] : cases) EXPECT_EQ(Mathf::RoundToInt(v), want) << v;
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-3, 0, 5), 0);
    EXPECT_FALSE(Mathf::IsFinite(std::nanf("")));
    EXPECT_FALSE(Mathf::IsFinite(Mathf::Infinity));
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_EQ(1500 * 0.001f, 1.5000001f);  // the arithmetic is single precision
    // A vector this short counts as having no direction, so the result is zero rather than a
    // blown-up unit vector. Project below treats a tiny target the same way.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::Project({1, 2, 3}, {1e-6f, 0, 0}), Vector3::zero());
}

TEST(Plane, RaycastCountsOnlyHitsAhead) {
    Plane ground(Vector3::up(), Vector3{0, 1, 0});
    // The plane passes through y = 1, so a point at y = 4 is 3 above it, and the ray from y = 5
    // travels 4.
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 4, 5}), 3.0f);
    auto hit = ground.Raycast(Ray({0, 5, 0}, {0, -1, 0}));
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(*hit, 4.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {0, 1, 0})));  // behind
    EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {1, 0, 0})));  // parallel
}

TEST(Bounds, EncapsulateContainsAndRay) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    // The box starts as -1..1 on each axis, from centre and full size. The new point moves only
    // the x maximum, and Contains below counts the faces as inside.
    b.Encapsulate(Vector3{3, 0, 0});
    ExpectNear(b.min(), {-1, -1, -1});
    ExpectNear(b.max(), {3, 1, 1});
    EXPECT_TRUE(b.Contains({3, 1, 1}));
    EXPECT_FALSE(b.Contains({3.1f, 0, 0}));
    auto t = b.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}));
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(*t, 4.0f);
    EXPECT_FALSE(b.IntersectRay(Ray({-5, 5, 0}, {1, 0, 0})));
}

TEST(Color32, ClampsAndRounds) {
    Color32 c(Color(1.2f, 0.5f, -1.0f, 0.2f));
    // 0.5 * 255 is 127.5 and becomes 128; 0.2 * 255 is 51. Values outside 0..1 are clamped before
    // they are scaled.
    EXPECT_EQ(c, Color32(255, 128, 0, 51));
    EXPECT_FLOAT_EQ(c.ToColor().r, 1.0f);
}

TEST(AnimationCurve, HermiteAtKeysAndBetween) {
    // A key holds time, value, incoming tangent and outgoing tangent. A segment uses the outgoing
    // tangent of its left key and the incoming one of its right key.
    AnimationCurve curve{Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0), Keyframe(3, 5, 0, 0)};
    EXPECT_EQ(curve.length(), 3);
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(3), 5.0f);
    // s = 0.5 over a 2 s segment: h00 v0 + h10 dt m0 + h01 v1 + h11 dt m1 = 0 + 0.5 + 0.5 + 0.25.
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 1.25f);
    // Flat tangents: smoothstep, 0.15625 a quarter of the way.
    EXPECT_FLOAT_EQ(curve.Evaluate(2.25f), 1 + 4 * 0.15625f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0.0f);  // held outside the keys
    EXPECT_FLOAT_EQ(curve.Evaluate(9), 5.0f);

    AnimationCurve line = AnimationCurve::Linear(0, 10, 4, 30);
    EXPECT_FLOAT_EQ(line.Evaluate(1), 15.0f);
    AnimationCurve step{Keyframe(0, 1, 0, Mathf::Infinity), Keyframe(1, 7)};
    // An infinite tangent turns the segment into a step: the left value holds until the next key's
    // time.
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);

    AnimationCurve edited;
    EXPECT_EQ(edited.AddKey(1, 1), 0);
    EXPECT_EQ(edited.AddKey(0, 3), 0);  // kept sorted
    // AddKey returns the index where the key landed, or -1 when that time is taken. The old key
    // keeps its value, as the last check shows.
    EXPECT_EQ(edited.AddKey(1, 9), -1);
    EXPECT_FLOAT_EQ(edited[1].value, 1.0f);
}

// A key at a NaN time would break the order every lookup relies on; adding or moving one is refused.
TEST(AnimationCurve, NaNTimeRefusedAndKeysStaySorted) {
    const float nan = std::nanf("");
    AnimationCurve curve;
    const float times[] = {1, nan, 3, nan, 0.5f, 2};
    // Each index is the sorted place at the time of insertion: 0.5 goes in front of 1 and 3, then
    // 2 lands between them at index 2.
    const int expected[] = {0, -1, 1, -1, 0, 2};
    for (std::size_t i = 0; i < std::size(times); ++i)
        EXPECT_EQ(curve.AddKey(times[i], float(i)), expected[i]) << i;
    EXPECT_EQ(curve.MoveKey(1, Keyframe(nan, 9)), -1);
    ASSERT_EQ(curve.length(), 4);
    const float sorted[] = {0.5f, 1, 2, 3};
    for (int i = 0; i < curve.length(); ++i) EXPECT_EQ(curve[i].time, sorted[i]);
    EXPECT_FLOAT_EQ(curve[1].value, 0.0f);  // the key asked to move to NaN is where it was
}

TEST(Random, SeededInjectedAndInRange) {
    Random::InitState(42);
    const float first = Random::value();
    Random::InitState(42);
    EXPECT_EQ(Random::value(), first);

    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        int v = Random::Range(3, 6);
        // The int range leaves out its upper end, so only 3, 4 and 5 can appear, while the float
        // range may return its upper end. An empty int range gives its minimum.
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        seen.insert(v);
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.0f + 1e-5f);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Random::Range(4, 4), 4);

    Random::SetSource([] { return 0x7FFFFFu; });  // the top of the float range
    EXPECT_EQ(Random::value(), 1.0f);
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
    // The source is static, so leaving the lambda in place would feed the same constant to later
    // draws.
    Random::SetSource(nullptr);
}
