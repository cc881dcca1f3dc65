// The hooked fish entity over the fight model: unit conversions of both modes, stepping, the
// two position forms, and the per-frame easing of the transform toward the model.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EntityFixture.h"
#include "battle/CFishPhysicFixedMath.h"
#include "battle/CFishPhysicFloatMath.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "gameplay/entity/FishEntity.h"

using FIXEDMATH::FInt;
using FIXEDMATH::FInt3;
using Gameplay::Entity::FishEntity;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {

class FishEntityTest : public entitytest::EntityTest {
protected:
    // A member initializer runs after the EntityTest base is constructed and once per test,
    // because gtest builds a new fixture for each one. Every test thus starts with its own entity
    // on which InitMode has not been called yet.
    FishEntity* fish = Zorvid::Create("Fish")->AddComponent<FishEntity>();
    OrlaxEngine::Transform& t() { return *fish->transform(); }
};

TEST_F(FishEntityTest, TheFloatModelCrossesInThousandthsInSinglePrecisionAndRoundsHalfToEven) {
    // The flag picks the model, true for fixed point and false for float. The number is the step
    // length that the fixed model uses.
    fish->InitMode(false, 30);
    fish->Logic_SetMass(FInt(1500));
    fish->Logic_SetDrag(FInt(2));
    // 1500 × 0.001f in single precision lands on 1.5000001f, while dividing by 1000 or going
    // through double would give 1.5f. The exact comparison therefore pins down the way the
    // conversion is computed.
    EXPECT_EQ(fish->model()->m_FloatMath->mass, 1.5000001f);
    EXPECT_EQ(fish->model()->m_FloatMath->drag, 0.002f);
    fish->Logic_SetMinMaxXPos(-7000, 7000, -9000, 4000, 30000);
    EXPECT_EQ(fish->model()->m_FloatMath->MaxXValue, 7000 * 0.001f);
    EXPECT_EQ(fish->model()->m_FloatMath->VanishingYValue, -9000 * 0.001f);

    struct Case {
        float value;
        int64_t raw;
    };
    // Only the 2.5 thousandths cases tell the rounding rules apart: half to even gives 2 and -2,
    // where rounding away from zero would give 3 and -3. For 1.5 and 3.5 both rules agree on 2 and
    // 4.
    for (Case c :
         {Case{0.0015f, 2}, Case{0.0025f, 2}, Case{0.0035f, 4}, Case{-0.0025f, -2}, Case{1.5f, 1500}}) {
        // The values go straight into the model, past the entity's setters, so only the conversion
        // in the getters is under test.
        fish->model()->m_FloatMath->velocity = {c.value, 0, c.value};
        fish->model()->m_FloatMath->FishForceValue = c.value;
        EXPECT_EQ(fish->Logic_GetVelocity().x, c.raw) << c.value;
        EXPECT_EQ(fish->Logic_GetFishForceValue().i, c.raw) << c.value;
        EXPECT_EQ(fish->Visual_GetFishForceValue(), c.value);  // scene units as stored
    }
}

TEST_F(FishEntityTest, FixedStepsIgnoreTheFrameTimeAndFloatStepsUseIt) {
    BattleCore::CFishPhysicFixedMath fixedRef;
    fixedRef.ResetValue(FInt3(0, 0, 10000));
    fixedRef.SetFishForce(FInt3(1000, 0, 0), FInt(3000));
    // The reference takes a step of 40, the number later given to InitMode. The entity is ticked
    // with 5.0f instead and must still match, which shows that the fixed mode ignores the frame
    // time.
    fixedRef.TickLogic(40);

    fish->InitMode(true, 40);
    fish->Logic_ResetValue(FInt3(0, 0, 10000));
    fish->Logic_SetFishForce(FInt3(1000, 0, 0), FInt(3000));
    fish->TickPhysic(5.0f);
    EXPECT_EQ(fish->Logic_GetPos(), fixedRef.position);
    EXPECT_EQ(fish->Logic_GetVelocity(), fixedRef.velocity);
    EXPECT_EQ(fish->Logic_GetPrevFishForceValue(), FInt(3000));
    EXPECT_EQ(fish->Logic_GetFishForceValue(), FInt(0));  // a force lasts one step

    BattleCore::CFishPhysicFloatMath floatRef;
    // The reference inputs are scaled with the same single-precision product that the entity uses,
    // so the results can be compared exactly instead of within a tolerance.
    floatRef.ResetValue({0, 0, 10000 * 0.001f});
    floatRef.SetFishForce({1000 * 0.001f, 0, 0}, 3000 * 0.001f);
    floatRef.TickLogic(0.25f);
    // A second InitMode on the same entity switches it to the float model. Position and force have
    // to be given again, since they were set on the fixed one.
    fish->InitMode(false, 40);
    fish->Logic_ResetValue(FInt3(0, 0, 10000));
    fish->Logic_SetFishForce(FInt3(1000, 0, 0), FInt(3000));
    fish->TickPhysic(0.25f);
    EXPECT_EQ(fish->Visual_GetPos(), floatRef.position);
    EXPECT_EQ(fish->Visual_GetVelocity(), floatRef.velocity);
}

TEST_F(FishEntityTest, OnlyTheSceneFormFlattensOntoTheXZPlane) {
    for (bool fixedMath : {true, false}) {
        fish->InitMode(fixedMath, 30);
        fish->Logic_ResetValue(FInt3(1000, 2000, 8000));
        // The flag has no effect on the logic form, which keeps its raw 2000 of height. The scene
        // form drops y to 0 when asked to.
        EXPECT_EQ(fish->Logic_GetPos(true), FInt3(1000, 2000, 8000)) << fixedMath;
        EXPECT_EQ(fish->Visual_GetPos(true), (Vector3{1, 0, 8})) << fixedMath;
        EXPECT_EQ(fish->Visual_GetPos(false), (Vector3{1, 2, 8})) << fixedMath;
        EXPECT_EQ(t().position(), (Vector3{1, 2, 8})) << fixedMath;  // the reset jumps there
    }
}

TEST_F(FishEntityTest, ModelOperationsBeforeInitModeFailClearlyAndTheEasingWaits) {
    t().SetPosition({3, 0, 0});
    // There is no model to follow yet, so a frame must leave the transform where the test put it
    // instead of throwing or pulling it to the origin.
    Frame(1 / 60.0f);
    EXPECT_EQ(t().position(), (Vector3{3, 0, 0}));
    EXPECT_THROW(fish->Logic_ResetValue(FInt3::zero), std::logic_error);
    EXPECT_THROW(fish->TickPhysic(0.1f), std::logic_error);
    EXPECT_THROW(fish->Visual_GetPos(), std::logic_error);
    EXPECT_THROW((void)fish->Logic_GetMaxXByY(), std::logic_error);
    EXPECT_EQ(fish->ObjectDir, Quaternion::identity());
}

TEST_F(FishEntityTest, ThePositionEasesByTheFrameShareAndSnapsOnceClampedOrClose) {
    struct Case {
        float dt;
        float speed;
        float expectedX;  // the transform starts at x = 0, the model stands at x = 4.096
    };
    // The share of the way is dt × 60 × speed, held at 1. A frame of 1/120 s covers half, 2.048,
    // and speed 0.25 covers a quarter, 1.024. Speed 0.995 would leave 0.02048 to go, which is
    // close enough to snap.
    for (Case c : {Case{1 / 60.0f, 1, 4.096f}, Case{1 / 30.0f, 1, 4.096f}, Case{1 / 120.0f, 1, 2.048f},
                   Case{1 / 60.0f, 0.25f, 1.024f}, Case{1 / 60.0f, 0.995f, 4.096f}}) {
        fish->InitMode(true, 30);
        fish->Logic_ResetValue(FInt3(4096, 1000, 0));
        // This has to follow the reset, which puts the transform on the model and would leave
        // nothing to ease.
        t().SetPosition({0, 1, 0});
        fish->syncPosSpeed = c.speed;
        fish->TickVisual(c.dt);
        EXPECT_FLOAT_EQ(t().position().x, c.expectedX) << c.dt << " " << c.speed;
        EXPECT_EQ(t().position().y, 1.0f);  // the reset's height
    }
}

TEST_F(FishEntityTest, TheHeadingFollowsTheVelocityAboveTheRestThresholdOnly) {
    fish->InitMode(true, 30);
    fish->Logic_ResetValue(FInt3(0, 0, 10000));
    // At this speed a 1/60 s frame makes the whole turn, so the rotation can be compared with the
    // heading after a single call.
    fish->syncRotateSpeed = 1;
    const Quaternion east = Quaternion::LookRotation({1, 0, 0});
    fish->model()->m_FixedMath->velocity = FInt3(1000, 0, 0);
    fish->TickVisual(1 / 60.0f);
    EXPECT_EQ(fish->ObjectDir, east);
    EXPECT_EQ(t().rotation(), east);
    // 0.00001 m/ms in raw units is below one thousandth: any raw 0 vector is at rest.
    fish->model()->m_FixedMath->velocity = FInt3::zero;
    fish->TickVisual(1 / 60.0f);
    // At rest the last heading is kept rather than falling back to identity, so a fish that stops
    // does not swing round.
    EXPECT_EQ(fish->ObjectDir, east);

    // The float model's velocity is not normalised, and a small one still turns the fish.
    fish->InitMode(false, 30);
    fish->Logic_ResetValue(FInt3(0, 0, 10000));
    fish->model()->m_FloatMath->velocity = {0, 0, -0.001f};
    fish->TickVisual(1 / 60.0f);
    EXPECT_EQ(fish->ObjectDir, Quaternion::LookRotation({0, 0, -1}));
}

TEST_F(FishEntityTest, ARotationWithinOneDegreeOfTheHeadingSnapsOntoIt) {
    fish->InitMode(true, 30);
    fish->Logic_ResetValue(FInt3::zero);
    fish->syncRotateSpeed = 0;  // no turn of its own: only the snap moves it
    for (float degrees : {0.9f, 1.5f}) {
        // A turn about y alone makes the angle to the identity heading equal to the number of
        // degrees, which puts 0.9 just inside the one-degree limit and 1.5 outside it.
        t().SetRotation(Quaternion::Euler(0, degrees, 0));
        fish->TickVisual(1 / 60.0f);
        if (degrees < 1)
            EXPECT_EQ(t().rotation(), Quaternion::identity());
        else
            EXPECT_NEAR(Quaternion::Angle(t().rotation(), Quaternion::identity()), degrees, 1e-3f);
    }
}

TEST_F(FishEntityTest, FrameUpdatesEaseOnlyWhileSyncVisualIsSet) {
    fish->InitMode(true, 30);
    fish->Logic_ResetValue(FInt3::zero);
    // The model is moved directly because Logic_ResetValue would carry the transform along and
    // hide whether the frame update did anything.
    fish->model()->m_FixedMath->position = FInt3(6000, 0, 0);
    fish->SyncVisual = false;
    Frame(1 / 60.0f);
    EXPECT_EQ(t().position(), Vector3::zero());
    fish->SyncVisual = true;
    Frame(1 / 60.0f);
    EXPECT_EQ(t().position(), (Vector3{6000 * 0.001f, 0, 0}));
}

TEST_F(FishEntityTest, RodForceByAngleAndMaxXServeTheFixedModelOnly) {
    fish->InitMode(true, 30);
    fish->Logic_ResetValue(FInt3(0, 0, 3000));
    FInt3 dir;
    // Starting from -1 shows that the call writes the output, since the expected 0 could not be
    // left over.
    int32_t force = -1;
    fish->Logic_GetRodForceByAngle(0, dir, force);
    EXPECT_EQ(force, 0);
    fish->Logic_SetMinMaxXPos(-10000, 10000, -10000, 5000, 35000);
    // The limit narrows linearly towards the vanishing y of -10000: the fish at 3000 is 13000 from
    // it, the far edge at 35000 is 45000 from it, and the limit there is 10000. Integer division
    // gives 2888, and the added 1 rounds it up.
    EXPECT_EQ(fish->Logic_GetMaxXByY(), 10000 * 13000 / 45000 + 1);  // 2888.9 rounds up

    fish->InitMode(false, 30);
    // In float mode the call does not throw. Both outputs come back as zero and a message is
    // logged, so callers must not read the zero force as a computed one.
    fish->Logic_GetRodForceByAngle(30, dir, force);
    EXPECT_EQ(dir, FInt3::zero);
    EXPECT_EQ(force, 0);
    EXPECT_EQ(fish->Logic_GetMaxXByY(), 0);
    EXPECT_TRUE(Logged("Logic_GetRodForceByAngle Only Fixed Math"));
}

}  // namespace
