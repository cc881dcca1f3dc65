/*
 * Checks the bone chain simulation from its smallest parts up to whole frames. Two tables call the
 * step counter and the collider push directly. The other tests build chains of transforms, advance
 * a hand-driven clock and step the player, then read the bones, the particles or the order of
 * scheduler calls. A chain takes in its settings when it is set up, so a test that changes them on
 * a started chain calls SetupParticles again. One long run compares bones and particles with a
 * separate reference solver, exactly and frame by frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Time.h"
#include "graphics/DynamicBones.h"
#include "graphics/detail/BoneChainMath.h"
#include "testing/bones/BoneChainReference.h"

using namespace OrlaxEngine;
using namespace Orvane::DynamicBones;

namespace {

// Writes down the order in which the manager schedules, starts and completes chains.
class RecordingScheduler : public DynamicBoneJobScheduler {
public:
    // The base is built before pool, so it receives the address of an object that does not exist
    // yet. The base constructor may keep that pointer but must not use it.
    RecordingScheduler() : DynamicBoneJobScheduler(&pool) {}
    // The entry is written as the call comes in, before the base does its work. The log therefore
    // shows the order in which the manager asked for things, not the order in which jobs finished.
    JobHandle Schedule(UpdateDynamicBonesJob* job, int chain) override {
        log.push_back("S" + std::to_string(chain));
        return DynamicBoneJobScheduler::Schedule(job, chain);
    }
    void ScheduleBatchedJobs() override {
        log.emplace_back("start");
        DynamicBoneJobScheduler::ScheduleBatchedJobs();
    }
    void Complete(const JobHandle& h, int chain) override {
        log.push_back("C" + std::to_string(chain));
        DynamicBoneJobScheduler::Complete(h, chain);
    }
    JobSystem pool{2};
    std::vector<std::string> log;
};

// Drives the player from a manual clock, so frame times are chosen by the test and runs repeat
// exactly. The recording scheduler is used only after Record() has been called.
class DynamicBonesTest : public ::testing::Test {
protected:
    DynamicBonesTest() { Debug::SetEcho(false); }
    // manager is null unless Record() was called. Where it is set, the manager still points to
    // recorder, which is about to be destroyed, so the scheduler is taken back first. This body
    // runs before the members go, so player is still there too.
    ~DynamicBonesTest() override {
        if (manager) manager->SetScheduler(nullptr);
    }
    void Frame(double s = 1.0 / 60) {
        // The clock has to move before the step, or the frame would see no elapsed time.
        clock->Advance(s);
        player.Step();
    }
    // A model with a root bone and a chain of bones along `step` below it.
    DynamicBoneSettings* Chain(int bones, Vector3 step = {1, 0, 0}, bool start = true) {
        Zorvid* model = Zorvid::Create("model");
        Transform* parent = model->transform();
        for (int i = 0; i < bones; ++i) {
            Zorvid* bone = Zorvid::Create("bone" + std::to_string(i));
            bone->transform()->SetParent(parent, false);
            bone->transform()->SetLocalPosition(i == 0 ? Vector3::zero() : step);
            // The next bone hangs under this one, so `step` adds up along the chain: with the
            // default, bone 2 stands at x = 2.
            parent = bone->transform();
        }
        auto* chain = model->AddComponent<DynamicBoneSettings>();
        // With no bones there is no child to take, and the chain stays without a root.
        // DisabledAndRootlessChainsAreNotSimulated relies on that.
        chain->m_Root = bones > 0 ? model->transform()->GetChild(0) : nullptr;
        // With damping, elasticity and stiffness at 0 nothing pulls a particle back to its rest
        // place, so what a test sees comes from the force, collider or reset it adds itself.
        chain->m_Damping = 0;
        chain->m_Elasticity = 0;
        chain->m_Stiffness = 0;
        // Long enough to start the component, but far below 1/60 s, so a chain at 60 steps a
        // second has no step due. Passing start = false leaves room to set fields before the first
        // frame.
        if (start) Frame(1e-4);
        return chain;
    }
    // Particles are numbered from the root down, so in an unbranched chain i is also the bone's
    // depth. The chain must have been set up, and the result is null for an end particle, which
    // has no bone.
    static Transform* Bone(DynamicBoneSettings* chain, int i) {
        return chain->particles()[static_cast<std::size_t>(i)].m_Transform;
    }
    void Record() {
        manager = DynamicBoneManager::GetInstance();
        manager->SetScheduler(&recorder);
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
    // Declared after player and so destroyed before it, which is why the destructor has to detach
    // it from the manager.
    RecordingScheduler recorder;
    DynamicBoneManager* manager = nullptr;
};

TEST(DynamicBoneStepCount, RateAndFrameTimeDecideTheSteps) {
    struct Case {
        float rate, carried, dt;
        int steps;
        float left;
    } cases[] = {
        {60, 0, 1.0f / 30, 2, 0},  // two whole intervals
        {60, 0, 0.1f, 3, 0},       // capped at three, the rest dropped
        {60, 0, 0.01f, 0, 0.01f},  // too short: nothing due, time carried
        {60, 0.01f, 0.01f, 1, 0.02f - 1.0f / 60},
        {0, 0, 0.5f, 1, 0},  // no rate: one step a frame
        {-1, 0, 0.001f, 1, 0},
    };
    // StepCount adds dt to the carried time, takes off whole intervals and writes the rest back
    // through its first argument. In the fourth row 0.01 + 0.01 = 0.02 holds one interval of
    // 0.01667 and leaves 0.00333. In the second row 0.1 s would be six intervals; three are run
    // and nothing is carried, so a slow frame does not pile up work for the next.
    for (const Case& c : cases) {
        float acc = c.carried;
        EXPECT_EQ(Orvane::DynamicBones::detail::StepCount(acc, c.dt, c.rate), c.steps)
            << c.rate << " " << c.dt;
        EXPECT_NEAR(acc, c.left, 1e-6f) << c.rate << " " << c.dt;
    }
}

TEST(DynamicBoneColliders, PushTable) {
    // A sphere of radius 0.5 and a particle of radius 0.1 have to end 0.6 apart; inside a sphere
    // of radius 1 the same particle may go out to 0.9. A capsule's height includes its caps:
    // height 3 with radius 0.5 puts the cap centres at 1 and -1 and the tips at 1.5 and -1.5. With
    // height 1 the two centres meet, leaving a sphere. A particle exactly at the centre has no
    // direction to be pushed in and stays.
    const Matrix4x4 id = Matrix4x4::identity();
    // Scale 2 takes the local centre at x = 1 to x = 2 while the radius stays 0.5, so the particle
    // at 2.2 ends at 2.5. Had the radius been doubled, it would have ended at 3.
    const Matrix4x4 doubled = Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), {2, 2, 2});
    struct Case {
        const char* what;
        Direction dir;
        Vector3 center;
        Bound bound;
        float radius, height;
        Matrix4x4 m;
        Vector3 p;
        float r;
        Vector3 want;
    } cases[] = {
        {"outside sphere pushes out",
         Direction::Y,
         {},
         Bound::Outside,
         0.5f,
         0,
         id,
         {0.2f, 0, 0},
         0.1f,
         {0.6f, 0, 0}},
        {"outside sphere leaves far particle",
         Direction::Y,
         {},
         Bound::Outside,
         0.5f,
         0,
         id,
         {1, 0, 0},
         0.1f,
         {1, 0, 0}},
        {"outside sphere leaves the centre",
         Direction::Y,
         {},
         Bound::Outside,
         0.5f,
         0,
         id,
         {0, 0, 0},
         0.1f,
         {0, 0, 0}},
        {"inside sphere pulls back",
         Direction::Y,
         {},
         Bound::Inside,
         1,
         0,
         id,
         {2, 0, 0},
         0.1f,
         {0.9f, 0, 0}},
        {"inside sphere leaves inner particle",
         Direction::Y,
         {},
         Bound::Inside,
         1,
         0,
         id,
         {0.5f, 0, 0},
         0.1f,
         {0.5f, 0, 0}},
        {"outside capsule side",
         Direction::Y,
         {},
         Bound::Outside,
         0.5f,
         3,
         id,
         {0.2f, 0.5f, 0},
         0,
         {0.5f, 0.5f, 0}},
        {"outside capsule top cap",
         Direction::Y,
         {},
         Bound::Outside,
         0.5f,
         3,
         id,
         {0, 1.2f, 0},
         0,
         {0, 1.5f, 0}},
        {"outside capsule bottom cap",
         Direction::Y,
         {},
         Bound::Outside,
         0.5f,
         3,
         id,
         {0, -1.3f, 0},
         0,
         {0, -1.5f, 0}},
        {"outside capsule along x",
         Direction::X,
         {},
         Bound::Outside,
         0.5f,
         3,
         id,
         {0.5f, 0.2f, 0},
         0,
         {0.5f, 0.5f, 0}},
        {"inside capsule side", Direction::Y, {}, Bound::Inside, 1, 4, id, {3, 0, 0}, 0, {1, 0, 0}},
        {"inside capsule cap", Direction::Y, {}, Bound::Inside, 1, 4, id, {0, 3, 0}, 0, {0, 2, 0}},
        {"inside capsule leaves inner particle",
         Direction::Y,
         {},
         Bound::Inside,
         1,
         4,
         id,
         {0.5f, 0.5f, 0},
         0,
         {0.5f, 0.5f, 0}},
        {"short capsule is a sphere",
         Direction::Y,
         {},
         Bound::Outside,
         0.5f,
         1,
         id,
         {0, 0.3f, 0},
         0,
         {0, 0.5f, 0}},
        {"scale moves the centre, not the radius",
         Direction::Y,
         {1, 0, 0},
         Bound::Outside,
         0.5f,
         0,
         doubled,
         {2.2f, 0, 0},
         0,
         {2.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        DynamicBoneSphereColliderJob col{{}, c.dir, c.center, c.bound, c.radius, c.height, 0, -1};
        Vector3 p = c.p;
        // Collide moves p in place, so a copy of the table's point is passed in. The matrix
        // carries the collider's centre and axis into the space of the particle.
        col.Collide(p, c.r, c.m);
        EXPECT_NEAR(p.x, c.want.x, 1e-5f) << c.what;
        EXPECT_NEAR(p.y, c.want.y, 1e-5f) << c.what;
        EXPECT_NEAR(p.z, c.want.z, 1e-5f) << c.what;
    }
}

TEST_F(DynamicBonesTest, ExclusionsLeaveChildrenOutOrPutEndParticlesInTheirPlace) {
    // The same tree is built twice. With an end length, an excluded child and a bone without
    // children both get an end particle; with 0 neither does.
    for (float endLength : {0.5f, 0.0f}) {
        // root -> a -> {b, c}, c excluded
        DynamicBoneSettings* chain = Chain(2, {0, 1, 0}, false);
        // Chain(2) gives the root and one bone; that bone becomes the fork for b and c.
        Transform* a = chain->m_Root->GetChild(0);
        for (const char* n : {"b", "c"}) {
            Zorvid* z = Zorvid::Create(n);
            z->transform()->SetParent(a, false);
            z->transform()->SetLocalPosition({0, 1, 0});
        }
        chain->m_Exclusions = {a->GetChild(1)};
        chain->m_EndLength = endLength;
        chain->SetupParticles();
        const auto& ps = chain->particles();
        if (endLength > 0) {
            ASSERT_EQ(ps.size(), 5u);  // root, a, b, b's end, the end standing in for c
            EXPECT_EQ(ps[3].m_ParentIndex, 2);
            EXPECT_EQ(ps[4].m_ParentIndex, 1);
            EXPECT_EQ(ps[4].m_Transform, nullptr);
            EXPECT_NEAR(ps[4].m_EndOffset.y, 0.5f, 1e-5f);
            // a stands at y = 1, and the end offset of 0.5 along the chain puts the particle at
            // 1.5.
            EXPECT_NEAR(ps[4].m_Position.y, 1.5f, 1e-5f);
        } else {
            ASSERT_EQ(ps.size(), 3u);
            EXPECT_EQ(ps[2].m_Transform, a->GetChild(0));
        }
    }
}

// Gravity counts as already present in the pose the chain was set up in, so a chain that keeps
// this pose must not sag. A chain turned upside down afterwards must fall.
TEST_F(DynamicBonesTest, GravityActsOnlyBeyondTheRestPose) {
    DynamicBoneSettings* upright = Chain(2);
    DynamicBoneSettings* inverted = Chain(2, {1, 0, 0}, false);
    upright->m_Gravity = inverted->m_Gravity = {0, -9.8f, 0};
    // Rate 0 means one step for each frame whatever its length, so the number of steps is the
    // number of frames.
    upright->m_UpdateRate = inverted->m_UpdateRate = 0;
    upright->SetupParticles();
    inverted->SetupParticles();
    // Both chains run one frame in the pose they were set up in; the turn comes after it. Turning
    // before set-up would make the inverted pose the rest pose.
    Frame();
    inverted->transform()->SetRotation(Quaternion::Euler(0, 0, 180));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_NEAR(Bone(upright, 1)->position().y, 0, 1e-4f);
    EXPECT_LT(Bone(inverted, 1)->position().y, -0.5f);
    // The bone falls by swinging and not by stretching: its distance to the parent is still 1.
    EXPECT_NEAR(Vector3::Distance(Bone(inverted, 1)->position(), Bone(inverted, 0)->position()), 1, 1e-4f);
}

TEST_F(DynamicBonesTest, StiffnessOnePinsToTheRestPose) {
    // The same downward force for two frames with both extremes: at 1 the tip may not leave the
    // rest pose, at 0 it has to sink. The second pass proves that the force was strong enough to
    // show.
    for (float stiffness : {1.0f, 0.0f}) {
        DynamicBoneSettings* chain = Chain(3, {1, 0, 0}, false);
        chain->m_Stiffness = stiffness;
        chain->m_Force = {0, -0.3f, 0};
        chain->m_UpdateRate = 0;
        chain->SetupParticles();
        Frame();
        Frame();
        const float y = Bone(chain, 2)->position().y;
        if (stiffness == 1)
            EXPECT_NEAR(y, 0, 1e-5f);
        else
            EXPECT_LT(y, -0.1f);
        Object::DestroyImmediate(chain->zorvid());
    }
}

TEST_F(DynamicBonesTest, StepsCarryTimeAndAShortFrameOnlySkips) {
    DynamicBoneSettings* chain = Chain(2);
    Zorvid* ball = Zorvid::Create("ball");
    // The tip rests at (1, 0, 0), 0.2 below the centre of a ball with radius 0.3, so a step that
    // runs has to push it down.
    ball->transform()->SetPosition({1, 0.2f, 0});
    auto* collider = ball->AddComponent<DynamicBoneCollider>();
    collider->m_Radius = 0.3f;
    chain->m_Colliders = {collider};
    chain->SetupParticles();
    Frame(0.1);
    EXPECT_EQ(chain->accumulatedTime(), 0);  // three steps, the rest dropped
    const Vector3 pushed = chain->particleWrite()[1].position;
    EXPECT_LT(pushed.y, -0.05f);
    Frame(1.0 / 30);
    EXPECT_NEAR(chain->accumulatedTime(), 0, 1e-6f);
    // Nothing due: the skip pass keeps the particle where it is, inside the moved ball.
    const Vector3 before = chain->particleWrite()[1].position;
    // Puts the particle 0.1 below the ball's centre, well inside the radius of 0.3. A step would
    // push it out at once, so a particle that does not move proves that no step ran.
    ball->transform()->SetPosition(before + Vector3{0, 0.1f, 0});
    // 0.005 s is less than the interval of 1/60 s, so the time is carried and the frame does
    // nothing else.
    Frame(0.005);
    EXPECT_NEAR(chain->accumulatedTime(), 0.005f, 1e-6f);
    EXPECT_NEAR(Vector3::Distance(chain->particleWrite()[1].position, before), 0, 1e-5f);
}

TEST_F(DynamicBonesTest, WeightZeroSkipsAndLeavingZeroResets) {
    Record();
    DynamicBoneSettings* chain = Chain(2);
    chain->SetWeight(0.5f);
    // The weight reaches the data for the jobs during the call, without waiting for a frame.
    EXPECT_EQ(chain->rootData().weight, 0.5f);
    Bone(chain, 1)->SetLocalPosition({3, 0, 0});
    chain->SetWeight(0);  // back to the rest pose
    EXPECT_EQ(Bone(chain, 1)->localPosition(), (Vector3{1, 0, 0}));
    // Drops the calls of the starting frame, so the count below covers one frame. The only chain
    // has number 0.
    recorder.log.clear();
    Bone(chain, 1)->SetLocalPosition({0, 2, 0});  // what the animation gives
    Frame();
    EXPECT_EQ(std::count(recorder.log.begin(), recorder.log.end(), "S0"), 0);
    // At weight 0 the bone belongs to the animation: the frame must neither simulate it nor put it
    // back to the rest pose.
    EXPECT_EQ(Bone(chain, 1)->localPosition(), (Vector3{0, 2, 0}));
    chain->SetWeight(0.5f);  // particles restart from the bones
    // Leaving 0 reads the bones where they stand now, at (0, 2, 0) under the parent. Particles
    // kept from before would pull the bone back towards an old place.
    EXPECT_EQ(chain->particles()[1].m_Position, Bone(chain, 1)->position());
    EXPECT_EQ(chain->rootData().weight, 0.5f);
}

TEST_F(DynamicBonesTest, DisabledAndRootlessChainsAreNotSimulated) {
    Record();
    DynamicBoneSettings* disabled = Chain(2);
    disabled->m_Force = {0, -0.5f, 0};
    disabled->SetupParticles();
    DynamicBoneSettings* rootless = Chain(0);
    // Without a root there is nothing to simulate, so the chain gets no job state and does not
    // join the manager's list, which holds just the other one.
    EXPECT_FALSE(rootless->hasJobState());
    ASSERT_EQ(DynamicBoneManager::GetInstance()->dynamicBones().size(), 1u);
    disabled->SetEnabled(false);
    recorder.log.clear();
    Frame();
    Frame();
    EXPECT_EQ(std::count(recorder.log.begin(), recorder.log.end(), "S0"), 0);
    // The force of -0.5 was acting before; disabling puts the bone back to its rest place and the
    // two frames leave it there.
    EXPECT_EQ(Bone(disabled, 1)->localPosition(), (Vector3{1, 0, 0}));
    Object::DestroyImmediate(rootless->zorvid());
    Object::DestroyImmediate(disabled->zorvid());
    // Destroying has to take the chain off the list right away, before a frame runs. The frame
    // below then steps a manager with no chains.
    EXPECT_TRUE(DynamicBoneManager::GetInstance()->dynamicBones().empty());
    Frame();
}

// Chains are handled in batches of 501, here 501, 501 and 198. While one batch is being worked on,
// the next is scheduled, and the older one is completed before the newer one is started, so at
// most two are outstanding.
TEST_F(DynamicBonesTest, TwelveHundredChainsRunInTwoOutstandingBatches) {
    Record();
    std::vector<DynamicBoneSettings*> chains;
    for (int i = 0; i < 1200; ++i) {
        chains.push_back(Chain(2, {1, 0, 0}, false));
        chains.back()->m_Force = {0, -0.2f, 0};
        chains.back()->m_UpdateRate = 0;
    }
    Frame(1e-4);  // start
    recorder.log.clear();
    Frame();
    std::vector<std::string> want;
    // Adds one entry for each number from `from` up to but not including `to`.
    auto range = [&want](const char* k, int from, int to) {
        for (int i = from; i < to; ++i) want.push_back(k + std::to_string(i));
    };
    range("S", 0, 501);
    want.emplace_back("start");
    range("S", 501, 1002);
    range("C", 0, 501);
    want.emplace_back("start");
    range("S", 1002, 1200);
    want.emplace_back("start");
    // At the end two batches are open. The last and shorter one is completed first, then the full
    // one before it.
    range("C", 1002, 1200);
    range("C", 501, 1002);
    EXPECT_EQ(recorder.log, want);
    int written = 0;
    // The comparison counts as 0 or 1, so the sum is the number of chains whose bone moved. It
    // catches a chain that was scheduled but whose result was never written to its bones.
    for (DynamicBoneSettings* c : chains) written += Bone(c, 1)->position().y < -0.01f;
    EXPECT_EQ(written, 1200);
}

}  // namespace

// The bones have turns of their own at set-up. A step that wrote the plain rest direction, or a
// rotation from an earlier frame, would lose them or lag behind the model.
TEST_F(DynamicBonesTest, BonesTheStepDoesNotTurnKeepTheirAnimatedRotation) {
    // A root bone forking into two leaves, each with a set-up turn of its own.
    Transform* model = Zorvid::Create("model")->transform();
    Transform* root = Zorvid::Create("root")->transform();
    root->SetParent(model, false);
    root->SetLocalRotation(Quaternion::Euler(10, 0, 0));
    Transform* left = nullptr;
    for (float side : {1.0f, -1.0f}) {
        Transform* leaf = Zorvid::Create(side > 0 ? "left" : "right")->transform();
        leaf->SetParent(root, false);
        leaf->SetLocalPosition({side, 0, 0});
        leaf->SetLocalRotation(Quaternion::Euler(0, 0, 30 * side));
        // The left leaf is made first and so comes before the right one among the particles. It is
        // the one checked, as a leaf with another particle after it.
        if (side > 0) left = leaf;
    }
    auto* chain = model->zorvid()->AddComponent<DynamicBoneSettings>();
    chain->m_Root = root;
    chain->m_Damping = chain->m_Elasticity = chain->m_Stiffness = 0;
    Frame(1e-4);
    ASSERT_EQ(chain->particles().size(), 3u);  // root, the left leaf (not last), the right leaf

    // The model turns after set-up, so the expected world rotation is the model's 90 degrees
    // combined with the bone's own turn, for the leaf through the root.
    model->SetRotation(Quaternion::Euler(0, 90, 0));
    for (int k = 0; k < 3; ++k) Frame();
    // Two children: the step never turns the root, nor a leaf; both follow the model.
    EXPECT_NEAR(Quaternion::Angle(root->rotation(), model->rotation() * Quaternion::Euler(10, 0, 0)), 0,
                1e-2f);
    EXPECT_NEAR(Quaternion::Angle(left->rotation(), root->rotation() * Quaternion::Euler(0, 0, 30)), 0,
                1e-2f);
}

// Three ways for a chain to stop being simulated and come back. The model moves 100 units in
// between, so particle positions kept from before would show as a swing. The lambdas capture
// nothing, which lets them be plain function pointers.
TEST_F(DynamicBonesTest, AResetReachesTheJobsRecords) {
    struct Case {
        const char* what;
        void (*leave)(DynamicBoneSettings*, Transform* reference);
        void (*back)(DynamicBoneSettings*, Transform* reference);
    } cases[] = {
        {"weight back from 0", [](DynamicBoneSettings* c, Transform*) { c->SetWeight(0); },
         [](DynamicBoneSettings* c, Transform*) { c->SetWeight(1); }},
        {"enabled again", [](DynamicBoneSettings* c, Transform*) { c->SetEnabled(false); },
         [](DynamicBoneSettings* c, Transform*) { c->SetEnabled(true); }},
        {"back in range",
         [](DynamicBoneSettings*, Transform* r) {
             // Moves the reference far from the chain, which then counts as distant because
             // m_DistantDisable is set. The return puts the reference where the model stands by
             // then, after the teleport.
             r->SetPosition({0, 0, 1000});
         },
         [](DynamicBoneSettings* c, Transform* r) { r->SetPosition(c->transform()->position()); }},
    };
    for (const Case& c : cases) {
        Zorvid* reference = Zorvid::Create("reference");
        DynamicBoneSettings* chain = Chain(2, {1, 0, 0}, false);
        chain->m_DistantDisable = true;
        chain->m_ReferenceObject = reference->transform();
        chain->m_UpdateRate = 0;
        Frame();
        Frame();
        c.leave(chain, reference->transform());
        Frame();
        chain->transform()->SetPosition({100, 0, 0});  // teleported while not simulated
        c.back(chain, reference->transform());
        Frame();
        // Nothing pulls the tip: it stays where the reset put it instead of swinging back.
        EXPECT_NEAR(Vector3::Distance(Bone(chain, 1)->position(), {101, 0, 0}), 0, 1e-4f) << c.what;
        // Both objects go and one more frame runs before the next row builds its own chain.
        Object::DestroyImmediate(chain->zorvid());
        Object::DestroyImmediate(reference);
        Frame();
    }
}

TEST_F(DynamicBonesTest, ChainsMatchThePlainArraySolver) {
    namespace Reference = Orvane::Testing::BoneReference;
    auto pose = [](const Transform* t) {
        return Reference::Pose{t->localPosition(), t->localRotation(), t->localScale()};
    };
    // A scaled model that sways and turns; a sphere on one of the chain's own bones, an outside
    // capsule and an inside sphere under the model; frames long and short enough for 0 to 3 steps.
    DynamicBoneSettings* chain = Chain(6, {0.2f, 0, 0}, false);
    Transform* model = chain->transform();
    model->SetLocalScale({1.5f, 1.5f, 1.5f});
    chain->m_Damping = 0.2f;
    chain->m_Elasticity = 0.05f;
    chain->m_Stiffness = 0.3f;
    chain->m_Inert = 0.4f;
    chain->m_Radius = 0.03f;
    chain->m_Gravity = {0, -9.8f, 0};
    chain->m_Force = {0, 0, 0.2f};
    Reference::Chain ref;
    // These repeat the values set on the chain above, so a change on one side has to be made on
    // the other. The comparison below allows no difference.
    ref.settings = {0.2f, 0.05f, 0.3f, 0.4f, 0.03f, 60, 1, chain->m_Gravity, chain->m_Force};
    auto* carried = chain->m_Root->GetChild(0)->GetChild(0)->zorvid()->AddComponent<DynamicBoneCollider>();
    carried->m_Radius = 0.15f;
    chain->m_Colliders.push_back(carried);
    // The 2 is the index of the bone that carries this collider: root, child, grandchild. The
    // reference then follows the simulated bone and needs no fixed pose.
    ref.colliders.push_back({1, {}, false, 0.15f, 0, 2, {}});
    struct Placed {
        Direction dir;
        Vector3 at;
        Bound bound;
        float radius, height;
    } placed[] = {{Direction::Z, {0.6f, -0.2f, 0}, Bound::Outside, 0.1f, 0.8f},
                  {Direction::Y, {0.5f, 0, 0}, Bound::Inside, 1.1f, 0}};
    for (const Placed& p : placed) {
        Zorvid* z = Zorvid::Create("collider");
        z->transform()->SetParent(model, false);
        z->transform()->SetLocalPosition(p.at);
        auto* c = z->AddComponent<DynamicBoneCollider>();
        c->m_Direction = p.dir;
        c->m_Bound = p.bound;
        c->m_Radius = p.radius;
        c->m_Height = p.height;
        chain->m_Colliders.push_back(c);
        // Index -1 marks a collider that sits on no bone of the chain; its pose under the model is
        // given instead. Both sides get their colliders in the same order.
        ref.colliders.push_back({static_cast<int>(p.dir),
                                 {},
                                 p.bound == Bound::Inside,
                                 p.radius,
                                 p.height,
                                 -1,
                                 pose(z->transform())});
    }
    Frame(1e-4);  // started
    // Set up again after the starting frame, so that both solvers begin from the poses read just
    // below.
    chain->InitTransforms();
    chain->SetupParticles();
    ref.model = pose(model);
    // pose() dereferences the transform, so the chain may have no end particles here, since those
    // have no bone.
    for (const auto& p : chain->particles()) ref.local.push_back(pose(p.m_Transform));
    ref.Setup();

    // The short frames test the carried time. A round ends by carrying 0.012 s; the next round's
    // 1/60 and 1/30 run their steps and still leave 0.012, and 0.005 more makes 0.017, just over
    // 1/60, so in that round even the shortest frame runs a step. The 0.1 s frame hits the cap of
    // three and drops the rest.
    const double frames[] = {1.0 / 60, 1.0 / 30, 0.005, 0.1, 1.0 / 60, 0.012};
    for (int f = 0; f < 90; ++f) {
        const float t = static_cast<float>(f) * 0.15f;
        model->SetPositionAndRotation({0.3f * std::sin(t), 0.1f * std::cos(t), 0},
                                      Quaternion::Euler(15 * std::sin(t), 40 * std::sin(t * 0.6f), 0));
        Frame(frames[f % 6]);
        ref.model = pose(model);
        // The reference gets the delta the engine used and not the number from the table. A
        // difference in rounding would be enough to break the exact comparison.
        ref.Frame(Time::deltaTime());
        for (std::size_t i = 0; i < ref.local.size(); ++i) {
            const Transform* b = Bone(chain, static_cast<int>(i));
            // Exact equality means the reference must do the same arithmetic in the same order.
            // ASSERT stops at the first difference, because later frames build on it and would all
            // differ.
            ASSERT_EQ(b->localPosition(), ref.local[i].position) << "frame " << f << " bone " << i;
            ASSERT_EQ(b->localRotation(), ref.local[i].rotation) << "frame " << f << " bone " << i;
            ASSERT_EQ(chain->particleWrite()[static_cast<int>(i)].position, ref.particles()[i])
                << "frame " << f;
        }
        ASSERT_EQ(chain->accumulatedTime(), ref.accumulated()) << "frame " << f;
    }
    // The chain did swing: its bones are turned off their rest rotation.
    float turned = 0;
    // The sixth bone has no child, so a step does not turn it. The model was built without
    // rotations, which makes identity the rest rotation.
    for (int i = 0; i < 5; ++i)
        turned = std::max(turned, Quaternion::Angle(Bone(chain, i)->localRotation(), Quaternion::identity()));
    EXPECT_GT(turned, 5.0f);
}

// Two chains each start with the tip inside a ball. The first ball is destroyed before the chain
// starts, the second long after. The second chain also loses the object its distance is measured
// from.
TEST_F(DynamicBonesTest, DestroyedReferencesAndCollidersAreNoLongerRead) {
    Zorvid* camera = Zorvid::Create("camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    Zorvid* reference = Zorvid::Create("reference");
    // Far enough away to keep the second chain switched off until the reference is destroyed. The
    // camera stays at the origin, where the chain is.
    reference->transform()->SetPosition({0, 0, 1000});
    // Balls the tips start inside of; the first is gone before its chain starts.
    Zorvid* balls[2];
    DynamicBoneSettings* chains[2];
    for (int k = 0; k < 2; ++k) {
        balls[k] = Zorvid::Create("ball");
        balls[k]->transform()->SetPosition({1, 0.2f, 0});
        auto* collider = balls[k]->AddComponent<DynamicBoneCollider>();
        collider->m_Radius = 0.3f;
        chains[k] = Chain(2, {1, 0, 0}, false);
        chains[k]->m_Colliders = {collider};
        chains[k]->m_UpdateRate = 0;
    }
    chains[1]->m_DistantDisable = true;
    chains[1]->m_ReferenceObject = reference->transform();
    Object::DestroyImmediate(balls[0]);
    Frame();
    Frame();
    // The ball was gone before the start, so nothing may push the tip, although the chain's list
    // still has an entry for it.
    EXPECT_NEAR(chains[0]->particleWrite()[1].position.y, 0, 1e-5f);
    EXPECT_TRUE(chains[1]->distantDisabled());
    Object::Destroy(reference);
    Frame();
    Frame();
    // A destroyed reference is none: the main camera, which stands by the chain, takes over.
    EXPECT_FALSE(chains[1]->distantDisabled());
    // The ball had no effect while the chain was switched off, so the push shows that simulation
    // has started again.
    EXPECT_LT(chains[1]->particleWrite()[1].position.y, -0.05f);
    Object::Destroy(balls[1]);
    for (int i = 0; i < 3; ++i) Frame();
    // A collider destroyed later stays where it was last seen.
    EXPECT_LT(chains[1]->particleWrite()[1].position.y, -0.05f);
    Object::DestroyImmediate(camera);
}
