// The offline demo: its flow through a whole pass with an injected random stream and frame
// clock, and its actors (rod line, bend, cameras, the fish mover, the boids).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "devtools/demo/Boids.h"
#include "devtools/demo/DemoCameraCtrl.h"
#include "devtools/demo/DemoFishFactory.h"
#include "devtools/demo/DemoGame.h"
#include "devtools/demo/DemoGameEntry.h"
#include "devtools/demo/DemoRodCtrl.h"
#include "devtools/demo/DemoScene.h"
#include "devtools/demo/DemoSfxManager.h"
#include "devtools/demo/FishRandomMovement.h"
#include "engine/animation/Animator.h"
#include "engine/events/Input.h"
#include "engine/maths/Random.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "graphics/WaterRippleCamera.h"

namespace {

using namespace OrlaxEngine;
using namespace DemoGame;

constexpr float kDt = 1.0f / 32;  // exact in binary: the timings add up without drift

// Every draw returns `word` until the test changes it.
struct ScriptedRandom {
    ScriptedRandom() {
        Random::SetSource([this] { return word; });
    }
    ~ScriptedRandom() { Random::SetSource(nullptr); }
    // The word whose Random::value() is t.
    static std::uint32_t ForValue(float t) { return static_cast<std::uint32_t>(std::lround(t * 8388607.0)); }
    std::uint32_t word = 0;
};

void ExpectNear(Vector3 v, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}

class DemoFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        parts = DemoScene::Build();
    }
    void TearDown() override { Input::Feed({}); }

    std::string State() const { return std::string(parts.entry->demo()->m_machine->currStateName()); }
    void Frame(bool held = false) {
        InputFrame in;
        if (held) in.mouseButtonsHeld.insert(0);
        Input::Feed(in);
        player.Step(kDt, kDt);
    }
    void Tap() {
        Frame(true);
        Frame(false);
    }
    // Frames until the state changes; returns how many ran.
    int FramesUntilChange(bool held = false, int limit = 2000) {
        const std::string from = State();
        int n = 0;
        while (State() == from && n < limit) {
            Frame(held);
            ++n;
        }
        return n;
    }
    static bool Active(const Ref<Zorvid>& z) { return z && z->activeSelf(); }

    ScriptedRandom rng;
    Player player{std::make_shared<ManualClock>()};
    LogCapture log;
    DemoSceneParts parts;
};

TEST_F(DemoFlowTest, AFullPassWithItsTimings) {
    DemoRodCtrl& rod = *parts.rod;
    Frame();
    ASSERT_EQ(State(), "IDLE");
    EXPECT_TRUE(log.Has(LogType::Log, "Enter Idle"));
    EXPECT_TRUE(Active(parts.cameras->CameraFree));
    EXPECT_TRUE(Active(rod.Bait));

    rng.word = ScriptedRandom::ForValue(2.0f / 7) / 10 * 10;  // bite after 3 + 7 × 2/7 = 5 s; digit 0
    Frame(true);
    ASSERT_EQ(State(), "CAST");
    EXPECT_TRUE(log.Has(LogType::Log, "Exit Idle"));
    EXPECT_TRUE(Active(parts.cameras->CameraLockRod));
    // 2.6 s of casting, then the drawn wait; a press meanwhile changes nothing.
    Tap();
    const int castFrames = FramesUntilChange() + 2;
    ASSERT_EQ(State(), "HOOK");
    EXPECT_NEAR(castFrames * kDt, 2.6f + 5.0f, 2 * kDt);
    EXPECT_TRUE(Active(parts.cameras->CameraLockHook));
    FishRandomMovement* mover = FishRandomMovement::GetRandomMovement();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(rod.lineBlend(), 1);

    // The line's end and the ripples follow the fish (as it was when the flow ran).
    for (int i = 0; i < 3; ++i) Frame();
    const Vector3 fishAt = mover->transform()->position();
    Frame();
    ExpectNear(rod.lineEndPos(), fishAt);
    ExpectNear(Orvane::Experimental::WaterRippleCamera::Instance->ripple->position(), fishAt);
    // The strike: the bend rises at 10/s to 0.99, then the battle starts (about 0.1 s).
    Frame(true);
    ASSERT_EQ(State(), "HOOK");
    const int bendFrames = FramesUntilChange();
    ASSERT_EQ(State(), "BATTLE");
    EXPECT_NEAR(bendFrames * kDt, 0.1f, 2 * kDt);
    EXPECT_TRUE(log.Has(LogType::Log, "Enter Battle"));
    EXPECT_TRUE(Active(parts.cameras->CameraBattleFish));

    // Holding throughout freezes the rod at full bend; the battle still takes 10 s.
    const int battleFrames = FramesUntilChange(true);
    EXPECT_NEAR(battleFrames * kDt, 10.0f, 2 * kDt);
    ASSERT_EQ(State(), "FISHING");
    EXPECT_TRUE(log.Has(LogType::Log, "Exit Battle"));
    EXPECT_FLOAT_EQ(rod.GetRodBend(), 1);
    EXPECT_FLOAT_EQ(rod.animator->speed, 1);  // the landing sets it going again
    EXPECT_FALSE(Active(parts.sfx->Move));
    EXPECT_EQ(parts.sfx->moveTarget(), nullptr);
    EXPECT_TRUE(Active(parts.sfx->Splash));
    EXPECT_FALSE(Active(rod.Bait));
    EXPECT_FLOAT_EQ(rod.lineBlend(), 0);
    DemoFish* fish = rod.GetFish();
    ASSERT_NE(fish, nullptr);
    EXPECT_TRUE(fish->zorvid()->activeSelf());
    EXPECT_EQ(fish->transform()->parent(), rod.RodLineEnd);
    EXPECT_TRUE(Active(parts.cameras->CameraLockFish));

    const int fishingFrames = FramesUntilChange();
    EXPECT_NEAR(fishingFrames * kDt, 4.0f, 2 * kDt);
    ASSERT_EQ(State(), "RESULT");
    const Ref<Zorvid> caught = fish->zorvid();
    // Starting over removes the caught fish and shows the bait again.
    Frame(true);
    Frame();
    EXPECT_EQ(State(), "IDLE");
    EXPECT_FALSE(caught);
    EXPECT_EQ(rod.GetFish(), nullptr);
    EXPECT_TRUE(Active(rod.Bait));
    EXPECT_EQ(rod.animator->GetCurrentAnimatorStateInfo(0).shortNameHash, Animator::StringToHash("Idle01"));
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(DemoFlowTest, TheBattleTiltsTheRodAndTheWakeFollowsTheLine) {
    Frame();
    Frame(true);
    rng.word = 0;  // no wait after the cast; the strike draws 0
    FramesUntilChange();
    ASSERT_EQ(State(), "HOOK");
    Frame(true);
    FramesUntilChange();
    ASSERT_EQ(State(), "BATTLE");
    for (int i = 0; i < 10; ++i) Frame();
    FishRandomMovement* mover = FishRandomMovement::GetRandomMovement();
    const float rodX = parts.rod->GetRod()->transform()->position().x;
    const float d = std::clamp((rodX - mover->transform()->position().x) * 0.2f, -1.0f, 1.0f);
    const Vector3 end = parts.rod->RodLineEnd->position();
    Frame();
    float z = parts.rod->GetRod()->transform()->eulerAngles().z;
    if (z > 180) z -= 360;
    EXPECT_NEAR(z, 40 * d, 0.01f);
    ASSERT_TRUE(Active(parts.sfx->Move));
    ExpectNear(parts.sfx->Move->transform()->position(), {end.x, 0.2f, end.z});
    // Let go: the bend falls back at 1/s and the rod plays on.
    const float bend = parts.rod->GetRodBend();
    Frame();
    EXPECT_NEAR(parts.rod->GetRodBend(), bend - kDt, 1e-5f);
    EXPECT_FLOAT_EQ(parts.rod->animator->speed, 1);
}

TEST_F(DemoFlowTest, FishingEasesTheTiltBackTheShortWay) {
    Frame();
    // 10 × 1/32 of the way back each frame.
    for (const auto& [start, after] :
         {std::pair{-16.0f, -11.0f}, std::pair{16.0f, 11.0f}, std::pair{-170.0f, -116.875f}}) {
        SCOPED_TRACE(start);
        Transform* rod = parts.rod->GetRod()->transform();
        const Vector3 e = rod->localEulerAngles();
        rod->SetLocalEulerAngles({e.x, e.y, start});
        parts.entry->demo()->ChangeState(EnumDemoGameState::FISHING);
        Frame();
        float z = rod->localEulerAngles().z;
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, after, 1e-3f);
    }
}

TEST_F(DemoFlowTest, TheStrikeGoesStraightToFishingOneTimeInTen) {
    struct Case {
        std::uint32_t word;
        const char* after;
    };
    Frame();
    for (const Case& c : {Case{0, "BATTLE"}, Case{8, "BATTLE"}, Case{9, "FISHING"}, Case{19, "FISHING"}}) {
        SCOPED_TRACE(c.word);
        parts.entry->demo()->ChangeState(EnumDemoGameState::HOOK);
        Frame();
        rng.word = c.word;
        Frame(true);
        // A press during the bend-up draws nothing more.
        rng.word = 9;
        if (State() == "HOOK") FramesUntilChange(true);
        EXPECT_EQ(State(), c.after);
        parts.rod->ClearBend();
    }
}

TEST_F(DemoFlowTest, EveryChangeReentersAndTheBiteWaitsThreeToTenSeconds) {
    Frame();
    Frame(true);
    ASSERT_EQ(State(), "CAST");
    for (int i = 0; i < 10; ++i) Frame();
    struct Case {
        float draw, wait;
    };
    for (const Case& c : {Case{0, 3}, Case{0.5f, 6.5f}, Case{1, 10}}) {
        SCOPED_TRACE(c.draw);
        // Re-entering CAST, even from CAST, restarts its 2.6 s.
        parts.entry->demo()->ChangeState(EnumDemoGameState::CAST);
        rng.word = ScriptedRandom::ForValue(c.draw);
        EXPECT_NEAR(FramesUntilChange() * kDt, 2.6f + c.wait, 2 * kDt);
        EXPECT_EQ(State(), "HOOK");
    }
    EXPECT_NO_THROW(parts.entry->demo()->m_machine->NotifyEvent("AnyEvent", nullptr));
    EXPECT_EQ(State(), "HOOK");
}

TEST_F(DemoFlowTest, TheFishMoverGoesWithTheDemoAndIsReusedUntilThen) {
    Frame();
    parts.entry->demo()->ChangeState(EnumDemoGameState::HOOK);
    FishRandomMovement* mover = FishRandomMovement::GetRandomMovement();
    ASSERT_NE(mover, nullptr);
    for (int i = 0; i < 30; ++i) Frame();
    parts.entry->demo()->ChangeState(EnumDemoGameState::HOOK);
    EXPECT_EQ(FishRandomMovement::GetRandomMovement(), mover);
    ExpectNear(mover->transform()->position(), {0, -1, 20});
    const Ref<Zorvid> object = mover->zorvid();

    Object::Destroy(parts.entry->zorvid());
    Frame();
    EXPECT_FALSE(object);
    EXPECT_EQ(FishRandomMovement::GetRandomMovement(), nullptr);
    EXPECT_EQ(Zorvid::Find("FishRandomMovement"), nullptr);
}

TEST_F(DemoFlowTest, ActorsGoneBeforeTheDemoAreSkippedInEveryState) {
    for (const char* state :
         {EnumDemoGameState::IDLE, EnumDemoGameState::CAST, EnumDemoGameState::HOOK,
          EnumDemoGameState::BATTLE, EnumDemoGameState::FISHING, EnumDemoGameState::RESULT}) {
        SCOPED_TRACE(state);
        log.Clear();
        Object::DestroyImmediate(parts.entry->zorvid());
        parts = DemoScene::Build();
        Frame();
        parts.entry->demo()->ChangeState(state);
        Frame();
        // As a scene teardown may order it: the actors first, then the entry.
        for (Object* actor :
             {static_cast<Object*>(parts.rod->zorvid()), static_cast<Object*>(parts.cameras->zorvid()),
              static_cast<Object*>(parts.sfx->zorvid()), static_cast<Object*>(parts.fishFactory->zorvid())})
            Object::DestroyImmediate(actor);
        Frame(true);  // a tap leaves IDLE and RESULT without their actors
        Frame();
        EXPECT_EQ(log.Count(LogType::Exception), 0u);
    }
    Object::DestroyImmediate(parts.entry->zorvid());
    EXPECT_EQ(FishRandomMovement::GetRandomMovement(), nullptr);
}

// A rod whose line is a chain of first children.
class DemoRodTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetEcho(false); }
    // nodes chained under the start; the end is node `endAt` (none when -1).
    DemoRodCtrl* MakeRod(int nodes, int endAt, float spacing = 1) {
        Zorvid* holder = Zorvid::Create("Rod");
        holder->SetActive(false);
        auto* rod = holder->AddComponent<DemoRodCtrl>();
        rod->Rod = holder;
        rod->animator = holder->AddComponent<Animator>();
        auto controller = std::make_shared<RuntimeAnimatorController>("rod");
        controller->layers = {"Base Layer", "bend", "line"};
        rod->animator->runtimeAnimatorController = controller;
        Transform* parent = holder->transform();
        for (int i = 0; i < nodes; ++i) {
            Transform* t = Zorvid::Create("Node" + std::to_string(i))->transform();
            t->SetParent(parent, false);
            t->SetLocalPosition({0, i == 0 ? 0.0f : spacing, 0});
            if (i == 0) rod->RodLineStart = t;
            if (i == endAt) rod->RodLineEnd = t;
            parent = t;
        }
        holder->SetActive(true);
        return rod;
    }
    Player player{std::make_shared<ManualClock>()};
    LogCapture log;
};

TEST_F(DemoRodTest, TheLineIsCollectedUpToItsEndOrItsLimit) {
    struct Case {
        int nodes, endAt;
        std::size_t collected;
        bool cut;
    };
    const Case cases[] = {
        {11, 10, 11, false},  // start and ten first children down to the end
        {11, -1, 10, false},  // a childless node that is not the end is left out
        {60, 50, 51, false},  // the end as the 51st node
        {60, 51, 51, true},   // one further: cut at 51
        {60, -1, 51, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodes * 100 + c.endAt);
        log.Clear();
        DemoRodCtrl* rod = MakeRod(c.nodes, c.endAt);
        const auto& line = rod->lineNodes();
        ASSERT_EQ(line.size(), c.collected);
        EXPECT_EQ(line.front(), rod->RodLineStart);
        if (c.endAt >= 0 && !c.cut) {
            EXPECT_EQ(line.back(), rod->RodLineEnd);
        }
        EXPECT_EQ(log.Has(LogType::Error, "Max Line Reach"), c.cut);
    }
}

TEST_F(DemoRodTest, TheLineBlendsTowardItsEndDividingByTheNodeCount) {
    struct Case {
        float weight;
        std::vector<Vector3> after;
    };
    // Nodes start at y = 0, 1, 2, 3 on x = 0; their targets lie at x = 0, 1, 2, 3 on y = 0 (the
    // last at 3/4 of the way to x = 4). Nodes move in order, each carrying its children along.
    const std::vector<Vector3> onTargets{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const std::vector<Vector3> unmoved{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
    const Case cases[] = {
        {1, onTargets},
        {2, onTargets},
        {0.5f, {{0, 0, 0}, {0.5f, 0.5f, 0}, {1.25f, 0.75f, 0}, {2.125f, 0.875f, 0}}},
        {0, unmoved},
        {-1, unmoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        DemoRodCtrl* rod = MakeRod(4, 3);
        rod->setLineEndPos({4, 0, 0});
        rod->setLineBlend(c.weight);
        player.Step(kDt, kDt);
        for (int i = 0; i < 4; ++i) ExpectNear(rod->lineNodes()[i]->position(), c.after[i]);
        Object::DestroyImmediate(rod->zorvid());
    }
}

TEST_F(DemoRodTest, BendAndLayerWeightsStayWithinZeroAndOne) {
    DemoRodCtrl* rod = MakeRod(2, 1);
    rod->AddRodBend(0.7f);
    EXPECT_FLOAT_EQ(rod->GetRodBend(), 0.7f);
    rod->AddRodBend(0.7f);
    EXPECT_FLOAT_EQ(rod->GetRodBend(), 1);
    rod->AddRodBend(-5);
    EXPECT_FLOAT_EQ(rod->GetRodBend(), 0);
    rod->AddRodBend(0.25f);
    rod->ClearBend();
    EXPECT_FLOAT_EQ(rod->GetRodBend(), 0);
    EXPECT_FLOAT_EQ(rod->animator->GetFloat("Blend"), 0);
    rod->SetRodBendLayer(3);
    rod->SetRodLineUp(-2);
    EXPECT_FLOAT_EQ(rod->animator->GetLayerWeight(1), 1);
    EXPECT_FLOAT_EQ(rod->animator->GetLayerWeight(2), 0);
    // No bait is fine.
    EXPECT_NO_THROW(rod->SetBaitEnable(false));
    EXPECT_NO_THROW(rod->ClearFish());
}

TEST(DemoCameraTest, EachTypeActivatesItsOwnRig) {
    Debug::SetEcho(false);
    Player player{std::make_shared<ManualClock>()};
    DemoSceneParts parts = DemoScene::Build();
    DemoCameraCtrl& c = *parts.cameras;
    const Ref<Zorvid>* rigs[] = {&c.CameraFree, &c.CameraLockRod, &c.CameraLockHook, &c.CameraLockFish,
                                 &c.CameraBattleFish};
    for (int type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        c.SetCamera(static_cast<e_DemoCameraType>(type));
        for (int rig = 0; rig < 5; ++rig) EXPECT_EQ((*rigs[rig])->activeSelf(), rig == type) << rig;
    }
    c.SetCamera(e_DemoCameraType::CameraLockHook);
    c.DisableAll();
    for (const auto* rig : rigs) EXPECT_FALSE((*rig)->activeSelf());
}

TEST(DemoMoverTest, SteersBackBeyondItsRadiusAndSwingsWithinIt) {
    Debug::SetEcho(false);
    Player player{std::make_shared<ManualClock>()};
    ScriptedRandom rng;
    rng.word = ScriptedRandom::ForValue(0.5f);
    FishRandomMovement* mover = FishRandomMovement::GetRandomMovement({0, 0, 0}, 2, 4);
    constexpr float dt = 0.05f;
    // 6 units out along x: turns by the outward heading (0, 90, 0) × dt × 10 = 45°, and the
    // world forward taken in its own axes moves it along x at speed 3.
    mover->transform()->SetPosition({6, 0, 0});
    player.Step(dt, dt);
    EXPECT_FLOAT_EQ(mover->currentSpeed(), 3);
    EXPECT_NEAR(mover->transform()->eulerAngles().y, 45, 1e-3f);
    ExpectNear(mover->transform()->position(), {6 + 3 * dt, 0, 0});

    // 5 units out is inside: the swing, sin(π/2) × 20 × 0.5 = 10°, × dt × 10 = 5°.
    mover->transform()->SetPosition({5, 0, 0});
    mover->transform()->SetRotation(Quaternion::identity());
    mover->timeVar = 3.14159265f / 2;
    player.Step(dt, dt);
    EXPECT_NEAR(mover->transform()->eulerAngles().y, 5, 1e-3f);
    EXPECT_NEAR(mover->randomDirection.y, 10, 1e-4f);
    EXPECT_NEAR(mover->timeVar, 3.14159265f / 2 + 0.05235988f, 1e-6f);
    FishRandomMovement::ClearMovement();
    EXPECT_EQ(FishRandomMovement::GetRandomMovement(), nullptr);
}

TEST(DemoBoidsTest, OneStepOfThreeBoids) {
    Debug::SetEcho(false);
    Player player{std::make_shared<ManualClock>()};
    ScriptedRandom rng;
    rng.word = ScriptedRandom::ForValue(0.75f);
    struct Start {
        Vector3 position, velocity;
    };
    // A and B are close (a collision risk); C is beyond every neighbour distance and falls back
    // on its closest boid, B. The mouse point is the origin: near A and B, far from C.
    const Start starts[] = {{{0, 0, 0}, {1, 0, 0}}, {{3, 0, 0}, {0, 0, 1}}, {{40, 0, 0}, {0, 1, 0}}};
    std::vector<Boid*> boids;
    for (const Start& s : starts) {
        Boid* b = Zorvid::Create("Boid")->AddComponent<Boid>();
        b->transform()->SetPosition(s.position);
        b->velocity = s.velocity;
        boids.push_back(b);
    }
    ASSERT_EQ(Boid::boids(), boids);
    constexpr float dt = 0.1f;
    player.Step(dt, dt);
    EXPECT_EQ(boids[2]->closest, boids[1]);
    ASSERT_EQ(boids[2]->neighbors, std::vector<Boid*>{boids[1]});
    EXPECT_TRUE(boids[2]->collisionRisks.empty());
    EXPECT_EQ(boids[0]->collisionRisks, std::vector<Boid*>{boids[1]});
    const Vector3 newVelocity[] = {{-0.05f, 0, 0.01f}, {1.81f, 0, 1}, {-5.95f, 1, 0.01f}};
    const Vector3 velocity[] = {{0.7375f, 0, 0.0025f}, {0.4525f, 0, 1}, {-1.4875f, 1, 0.0025f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(boids[i]->newVelocity, newVelocity[i]);
        ExpectNear(boids[i]->velocity, velocity[i]);
        ExpectNear(boids[i]->transform()->position(), starts[i].position + velocity[i] * dt);
        ExpectNear(boids[i]->transform()->forward(), velocity[i].normalized());
    }
}

}  // namespace
