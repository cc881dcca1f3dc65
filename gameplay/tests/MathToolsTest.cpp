/*
 * Checks the quaternion, 2D and 3D vector helpers against numbers worked out by hand, without a
 * player or a scene. The tests share no state and can run in any order. Exact comparison is used
 * where an input, a constant or a settled value has to come back to the bit, and a tolerance where
 * rounding gets in.
 */
#include <gtest/gtest.h>

#include <limits>

#include "GameplayFixture.h"
#include "gameplay/math/QuatTools.h"

using namespace Gameplay;
using gameplaytest::ExpectNear;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector2;
using OrlaxEngine::Vector3;

TEST(QuatTools, GetAxisPicksTheDominantAxisWithTiesToRightThenUp) {
    // Components are ranked by size and keep their sign: in (0, -2, 1) the y part wins with 2 and
    // gives down.
    struct Case {
        Vector3 v, axis;
    } cases[] = {
        {{1, 1, 0}, {1, 0, 0}},   {{0, -2, 1}, {0, -1, 0}},          {{0, 1, 1}, {0, 1, 0}},
        {{-3, 1, 2}, {-1, 0, 0}}, {{0.1f, 0.2f, -0.3f}, {0, 0, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuatTools::GetAxis(c.v), c.axis) << c.v.x << "," << c.v.y << "," << c.v.z;
}

TEST(QuatTools, ToBiPolarMapsTheHalfTurnsAcross) {
    // The half turn changes sides, so 180 gives -180 and the other way round. 540 is 180 plus a
    // full turn and ends on -180 too; -190 gains 360 and becomes 170.
    struct Case {
        float in, out;
    } cases[] = {{180, -180}, {-180, 180}, {540, -180}, {-190, 170}, {370, 10}, {-30, -30}, {0, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(QuatTools::ToBiPolar(c.in), c.out) << c.in;
    ExpectNear(QuatTools::ToBiPolar(Vector3(180, 350, -180)), {-180, -10, 180});
}

TEST(QuatTools, ClampAngleFollowsTheClampCurve) {
    // At weight 0.5 an angle of 90 is left whole, while 135 is cut to 135 * (2/3) * 0.5 = 45.
    // Weight 0 switches the clamp off, weight 1 leaves nothing, and the negative angle mirrors the
    // positive one.
    struct Case {
        float angle, weight;
        int smoothing;
        float out;
    } cases[] = {
        {90, 0.5f, 0, 90}, {135, 0.5f, 0, 45}, {135, 1, 0, 0}, {135, 0, 0, 135}, {-135, 0.5f, 0, -45}};
    for (const auto& c : cases)
        EXPECT_NEAR(QuatTools::ClampAngle(c.angle, c.weight, c.smoothing), c.out, 1e-3f)
            << c.angle << " " << c.weight;
    // Smoothing steps: d = 0.5 becomes sin(pi/4) after one; a count of any size ends on the
    // steps' fixed point, as a count of a hundred does.
    EXPECT_NEAR(QuatTools::ClampAngle(135, 0.5f, 1), 135 * (2.0f / 3) * 0.70710677f, 1e-3f);
    // The largest int asks for over two billion steps per angle. The results can match to the bit
    // because the value stops changing within the first hundred.
    for (float angle : {100.0f, 135.0f, 170.0f})
        EXPECT_EQ(QuatTools::ClampAngle(angle, 0.5f, std::numeric_limits<int>::max()),
                  QuatTools::ClampAngle(angle, 0.5f, 100))
            << angle;
}

TEST(QuatTools, LerpAndSlerpReturnTheEndsAtTheBounds) {
    const Quaternion a = Quaternion::Euler(0, 30, 0), b = Quaternion::Euler(0, 200, 0);
    EXPECT_EQ(QuatTools::Lerp(a, b, 0), a);
    EXPECT_EQ(QuatTools::Lerp(a, b, 1), b);
    EXPECT_EQ(QuatTools::Slerp(a, b, 0), a);
    EXPECT_EQ(QuatTools::Slerp(a, b, 1), b);
    EXPECT_EQ(QuatTools::LinearBlend(b, 0), Quaternion::identity());
    EXPECT_EQ(QuatTools::FromToRotation(a, a), Quaternion::identity());
    EXPECT_NEAR(Quaternion::Angle(QuatTools::FromToRotation(a, b) * a, b), 0, 0.05f);
    EXPECT_EQ(QuatTools::ClampRotation(b, 1, 0), Quaternion::identity());
}

TEST(QuatTools, YawPitchAndBankOfARotation) {
    const Quaternion r = Quaternion::Euler(-20, 40, 0);
    EXPECT_NEAR(QuatTools::GetYaw(Quaternion::identity(), r), 40, 1e-3f);
    EXPECT_NEAR(QuatTools::GetPitch(Quaternion::identity(), r), -20, 1e-3f);
    EXPECT_NEAR(CVector3Tools::GetYaw(Vector3(1, 0, 1)), 45, 1e-4f);
    // Bank: the roll about the heading, against the up axis of the space it is measured in.
    const Quaternion space = Quaternion::AngleAxis(40, Vector3::up());
    for (float bank : {25.0f, -60.0f}) {
        const Quaternion roll = Quaternion::AngleAxis(bank, Vector3::forward());
        EXPECT_NEAR(QuatTools::GetBank(Quaternion::identity(), roll), bank, 1e-3f);
        // With roll on the right, the bank is about the forward axis of space itself. The yaw of
        // 40 must not leak into the result.
        EXPECT_NEAR(QuatTools::GetBank(space, space * roll), bank, 1e-3f);
        EXPECT_NEAR(CVector3Tools::GetBank(Vector3::forward(), roll * Vector3::up()), bank, 1e-3f);
    }
    // Around an axis: a quarter turn about up, whichever sense the axis is given in.
    const Quaternion q = QuatTools::FromToAroundAxis({0, 0, 1}, {1, 0, 0}, {0, -1, 0});
    ExpectNear(q * Vector3(0, 0, 1), {1, 0, 0});
}

TEST(CVector2Tools, DeltaAngleWrapsIntoTheHalfOpenRange) {
    // Measured from +y towards +x, like a compass: 0 gives (0, 1) and 90 gives (1, 0).
    auto heading = [](float deg) {
        const float a = deg * 0.017453292f;
        return Vector2(std::sin(a), std::cos(a));
    };
    // From 170 to -170 is a step of 20 across the seam, not -340. Both half turns come out as
    // +180, so the range is open at -180.
    struct Case {
        float from, to, delta;
    } cases[] = {{170, -170, 20}, {-170, 170, -20}, {0, 180, 180},
                 {90, -90, 180},  {10, 40, 30},     {40, 10, -30}};
    for (const auto& c : cases)
        EXPECT_NEAR(CVector2Tools::DeltaAngle(heading(c.from), heading(c.to)), c.delta, 1e-3f)
            << c.from << "->" << c.to;
    // Only x and z count: the heading goes from +z to +x, whatever the heights 5 and -3.
    EXPECT_NEAR(CVector2Tools::DeltaAngleXZ({0, 5, 1}, {1, -3, 0}), 90, 1e-4f);
}

TEST(CVector2Tools, CircleTests) {
    const Vector2 c(0, 0);
    // A segment wholly inside the circle crosses no outline.
    EXPECT_FALSE(CVector2Tools::LineCircleIntersect({-0.5f, 0}, {0.5f, 0}, c, 1));
    EXPECT_TRUE(CVector2Tools::LineCircleIntersect({-2, 0}, {0, 0}, c, 1));
    EXPECT_TRUE(CVector2Tools::LineCircleIntersect({0, 0}, {2, 0}, c, 1));
    EXPECT_FALSE(CVector2Tools::LineCircleIntersect({-2, 2}, {2, 2}, c, 1));
    // The line counts behind its start as well.
    EXPECT_TRUE(CVector2Tools::RayCircleIntersect({3, 0}, {1, 0}, c, 1));
    EXPECT_TRUE(CVector2Tools::RayCircleIntersect({-3, 1}, {1, 0}, c, 1));  // touches
    EXPECT_FALSE(CVector2Tools::RayCircleIntersect({-3, 1.5f}, {1, 0}, c, 1));
}

TEST(CVector3Tools, LineToPlaneAndPointToPlane) {
    ExpectNear(CVector3Tools::LineToPlane({0, 5, 0}, {0, -1, 0}, {0, 1, 0}, {0, 1, 0}), {0, 1, 0});
    // Parallel to the plane: no crossing.
    EXPECT_EQ(CVector3Tools::LineToPlane({0, 5, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}), Vector3::zero());
    ExpectNear(CVector3Tools::PointToPlane({3, 7, -2}, {0, 1, 0}, {0, 1, 0}), {3, 1, -2});
    ExpectNear(CVector3Tools::PointToPlane({3, 7, -2}, {1, 0, 0}, {1, 0, 0}), {1, 7, -2});
    // The normal need not have unit length. Taking (v . n) n off without dividing by the squared
    // length of n would leave z at 6.
    ExpectNear(CVector3Tools::Flatten({3, 7, -2}, {0, 0, 2}), {3, 7, 0});
    EXPECT_EQ(CVector3Tools::Flatten({3, 7, -2}, Vector3::zero()), Vector3(3, 7, -2));
    ExpectNear(CVector3Tools::ExtractVertical({3, 7, -2}, {0, 1, 0}, 0.5f), {0, 3.5f, 0});
    ExpectNear(CVector3Tools::ExtractHorizontal({3, 7, -2}, {0, 1, 0}, 1), {3, 0, -2});
    EXPECT_EQ(CVector3Tools::ExtractHorizontal({3, 7, -2}, {0, 1, 0}, 0), Vector3::zero());
}

TEST(CVector3Tools, TransformPointRoundTripsOnlyForAUniformScale) {
    // The quarter turn about up takes p to (0, 1, -1), and the scale (2, 3, 4) then makes it (0,
    // 3, -4).
    const Vector3 pos(1, 2, 3), p(1, 1, 0);
    const Quaternion rot = Quaternion::Euler(0, 90, 0);
    // The scale acts after the rotation.
    ExpectNear(CVector3Tools::TransformPoint(pos, rot, {2, 3, 4}, p), pos + Vector3(0, 3, -4));
    ExpectNear(CVector3Tools::InverseTransformPoint(pos, rot, {2, 2, 2},
                                                    CVector3Tools::TransformPoint(pos, rot, {2, 2, 2}, p)),
               p);
    // Turning back first and dividing after would give (2, 1, 0) instead of p, as the factors then
    // meet the wrong axes. With equal factors the order of the two steps makes no difference.
    const Vector3 back = CVector3Tools::InverseTransformPoint(
        pos, rot, {2, 3, 4}, CVector3Tools::TransformPoint(pos, rot, {2, 3, 4}, p));
    EXPECT_GT((back - p).magnitude(), 0.1f);
    ExpectNear(CVector3Tools::Div({2, 6, -8}, {2, 3, 4}), {1, 2, -2});
}

TEST(CVector3Tools, ClampDirectionInsideAndOutsideTheCone) {
    // Both start as the opposite of what is expected, so the checks fail unless the calls write
    // them.
    bool changed = true;
    float value = 1;
    const Vector3 inside(0.1f, 0, 1);
    EXPECT_EQ(CVector3Tools::ClampDirection(inside, {0, 0, 1}, 0.5f, 0, changed), inside);
    EXPECT_FALSE(changed);
    CVector3Tools::ClampDirection(inside, {0, 0, 1}, 0.5f, 0, value);
    EXPECT_EQ(value, 0);
    // Straight back (a = 0) is pulled onto the normal direction.
    const Vector3 out = CVector3Tools::ClampDirection({0, 0, -1}, {0, 0, 1}, 0.5f, 0, changed);
    EXPECT_TRUE(changed);
    ExpectNear(out, {0, 0, 1});
    EXPECT_EQ(CVector3Tools::ClampDirection({0, 0, -1}, {0, 0, 1}, 1, 0, value), Vector3(0, 0, 1));
    EXPECT_EQ(value, 1);
    // Length and direction are blended apart: the length passes from 2 to 4 through 3, along the
    // direction half-way between the axes.
    ExpectNear(CVector3Tools::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f), Vector3(0.70710677f, 0, 0.70710677f) * 3);
}
