#include <gtest/gtest.h>

#include "battle/CFishPhysicFixedMath.h"
#include "battle/CFishPhysicFloatMath.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

using namespace BattleCore;
using namespace FIXEDMATH;

namespace {

CFishPhysicFixedMath Physics(FInt3 pos, int64_t mass, int64_t drag) {
    CFishPhysicFixedMath p;
    p.ResetValue(pos);
    p.mass = FInt(mass);
    p.drag = FInt(drag);
    return p;
}

}  // namespace

// The two worked examples: 40 ms, corridor 10000 wide at z 35000, near line 5000, vanishing -10000.
TEST(CFishPhysicFixedMath, WorkedExamples) {
    {
        CFishPhysicFixedMath p = Physics({0, 0, 20000}, 5, 5);
        p.SetFishForce({0, 0, 1000}, FInt(20));
        p.SetRodForce({0, 0, -1000}, FInt(3));
        p.TickLogic(40);
        EXPECT_EQ(p.velocity, FInt3(0, 0, -2872));  // 160 damped to 128, then the raw pull -3000
        EXPECT_EQ(p.position, FInt3(0, 0, 19885));  // -114.88 rounds to -115
        EXPECT_EQ(p.MaxXByY, 6641);
        EXPECT_EQ(p.PrevAllForce, FInt3(0, 0, 20000));  // the fish force only
    }
    {
        CFishPhysicFixedMath p = Physics({9000, 0, 6000}, 7, 5);
        p.SetFishForce({707, 0, 707}, FInt(20));
        p.TickLogic(40);
        EXPECT_EQ(p.velocity, FInt3(65, 0, 65));      // 2020 x 40 / 1000 = 81, damped 64.8
        EXPECT_EQ(p.position, FInt3(3556, 0, 6003));  // x 9003 bounded to the half-width
        EXPECT_EQ(p.MaxXByY, 3556);
    }
}

TEST(CFishPhysicFixedMath, StepResetsForceSizesAndDamps) {
    CFishPhysicFixedMath p = Physics({0, 0, 20000}, 5, 5);
    p.SetFishForce({0, 0, 1000}, FInt(20));
    p.SetRodForce({1000, 0, 0}, FInt(7));
    p.TickLogic(40);
    EXPECT_EQ(p.FishForceValue, FInt::zero);
    EXPECT_EQ(p.RodForceValue, FInt::zero);
    EXPECT_EQ(p.FishForceDir, FInt3(0, 0, 1000));
    EXPECT_EQ(p.RodForceDir, FInt3(1000, 0, 0));
    EXPECT_EQ(p.PrevFishForceValue, FInt(20));
    EXPECT_EQ(p.PrevRodForceValue, FInt(7));
    EXPECT_EQ(p.velocity, FInt3(7000, 0, 128));

    // The second step only coasts and damps: 7000 x 0.8, 128 x 0.8 = 102.4.
    const FInt3 before = p.position;
    p.TickLogic(40);
    EXPECT_EQ(p.velocity, FInt3(5600, 0, 102));
    EXPECT_EQ(p.position - before, FInt3(224, 0, 4));
}

TEST(CFishPhysicFixedMath, DampingRatioIsClamped) {
    // drag x dt >= 1000 stops the fish, and without forces it stays where it was.
    CFishPhysicFixedMath stopped = Physics({100, 0, 20000}, 5, 25);
    stopped.velocity = {3000, 0, -3000};
    stopped.TickLogic(40);
    EXPECT_EQ(stopped.velocity, FInt3::zero);
    EXPECT_EQ(stopped.position, FInt3(100, 0, 20000));

    // drag 0 keeps the velocity; a negative drag does not accelerate.
    for (int64_t drag : {0, -50}) {
        CFishPhysicFixedMath free = Physics({0, 0, 20000}, 5, drag);
        free.velocity = {500, 0, 0};
        free.TickLogic(40);
        EXPECT_EQ(free.velocity, FInt3(500, 0, 0)) << drag;
        EXPECT_EQ(free.position, FInt3(20, 0, 20000)) << drag;
    }
}

TEST(CFishPhysicFixedMath, DefaultTableDragLeavesOnlyTheLinePull) {
    // A fish-table drag of 7000 taken raw zeroes the velocity each step before the line's pull
    // is added: the fish's own force moves nothing, the pull alone sets the step.
    CFishPhysicFixedMath p = Physics({0, 0, 30000}, 600, 7000);
    p.SetFishForce({0, 0, 1000}, FInt(20));
    p.TickLogic(40);
    EXPECT_EQ(p.position, FInt3(0, 0, 30000));
    p.SetFishForce({0, 0, 1000}, FInt(20));
    p.SetRodForce({0, 0, -1000}, FInt(14));
    p.TickLogic(40);
    EXPECT_EQ(p.position, FInt3(0, 0, 30000 - 560));
}

TEST(CFishPhysicFixedMath, NearLineHoldsZWhileTheHalfWidthUsesTheUnboundedZ) {
    struct Case {
        int64_t startX;
        int64_t endX;
    };
    // The step carries z to -20000: K = 10000 x (-10000) / 45000 = -2222. x below -K (2222) ends
    // at -K, any other x at K.
    for (const Case c : {Case{0, 2222}, Case{5000, -2222}}) {
        CFishPhysicFixedMath p = Physics({c.startX, 0, 5000}, 5, 0);
        p.SetRodForce({0, 0, -1000}, FInt(625));
        p.TickLogic(40);
        EXPECT_EQ(p.MaxXByY, -2222);
        EXPECT_EQ(p.position, FInt3(c.endX, 0, 5000)) << c.startX;
    }
}

TEST(CFishPhysicFixedMath, PositionChangesRoundHalfAwayFromZero) {
    for (int64_t v : {625, -625}) {
        CFishPhysicFixedMath p = Physics({0, 0, 20000}, 5, 0);
        p.velocity = {v, 0, v};
        p.TickLogic(4);  // 2.5 and -2.5
        const int64_t d = v > 0 ? 3 : -3;
        EXPECT_EQ(p.position, FInt3(d, 0, 20000 + d)) << v;
    }
}

TEST(CFishPhysicFixedMath, CorridorAndHelpers) {
    CFishPhysicFixedMath p;
    EXPECT_EQ(p.GetMaxXByY(5000), 3333);
    EXPECT_EQ(p.GetMaxXByY(35000), 10000);
    EXPECT_EQ(p.GetMaxXByY(-10000), 0);

    p.position = {1, 2, 3};
    EXPECT_EQ(p.GetPos(true), FInt3(1, 0, 3));
    EXPECT_EQ(p.GetPos(false), FInt3(1, 2, 3));

    p.SetFishForce({0, 0, 1000}, FInt(3));
    p.SetRodForce({1000, 0, 0}, FInt(4));
    EXPECT_EQ(p.GetCurrentAllForceSum(), FInt3(4000, 0, 3000));
    EXPECT_TRUE(p.IsCurrentForceLargeThen(FInt(4999)));
    EXPECT_FALSE(p.IsCurrentForceLargeThen(FInt(5000)));

    // A zero mass gives no acceleration; a corridor without length holds x at 0.
    CFishPhysicFixedMath q = Physics({4000, 0, 20000}, 0, 0);
    q.MaxYValue = q.VanishingYValue;
    q.SetFishForce({0, 0, 1000}, FInt(20));
    q.TickLogic(40);
    EXPECT_EQ(q.velocity, FInt3::zero);
    EXPECT_EQ(q.position, FInt3(0, 0, 20000));
}

TEST(CFishPhysicFloatMath, DriftsFromTheFixedStep) {
    // Same start as the first worked example, in metres and seconds.
    CFishPhysicFloatMath p;
    p.ResetValue({0, 0, 20});
    p.mass = 5;
    p.drag = 5;
    p.SetFishForce({0, 0, 1}, 20);
    p.SetRodForce({0, 0, -1}, 3);
    p.TickLogic(0.04f);
    // The pull is a force: (20 - 3) / 5 x 0.04, damped by 0.8.
    EXPECT_NEAR(p.velocity.z, 0.1088f, 1e-6f);
    EXPECT_NEAR(p.position.z, 20.004352f, 1e-5f);
    EXPECT_EQ(p.PrevAllForce.z, 17.0f);  // both forces
    EXPECT_EQ(p.PrevFishForceValue, 20.0f);
    EXPECT_EQ(p.FishForceValue, 0.0f);
    EXPECT_EQ(p.RodForceValue, 0.0f);

    // No near bound; x is bounded as in the fixed step.
    CFishPhysicFloatMath q;
    q.ResetValue({9, 0, 1});
    q.drag = 0;
    q.TickLogic(0.04f);
    EXPECT_EQ(q.position.z, 1.0f);
    EXPECT_NEAR(q.position.x, 10 * (11.0f / 45.0f), 1e-6f);
    EXPECT_NEAR(q.GetMaxXByY(5), 10.0f / 3.0f, 1e-6f);
}
