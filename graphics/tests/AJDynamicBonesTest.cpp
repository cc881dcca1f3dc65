/*
 * Checks the bone chain component in both of its modes, animation job and main thread, by stepping
 * a player on a hand-driven clock. The fixture builds a straight chain under a model, and each
 * Frame call moves time on by a chosen amount. The central test compares bone positions with
 * ReferenceChain, a plain simulation fed the same moves; the others cover step counting, weight,
 * rest offsets, colliders and incomplete set-ups. Most settings must be made between Chain and the
 * first Frame, before the component starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "graphics/AJDynamicBones.h"

using namespace OrlaxEngine;
using namespace Orvane::AJDynamicBones;

namespace {

class AJDynamicBonesTest : public ::testing::Test {
protected:
    AJDynamicBonesTest() { Debug::SetEcho(false); }
    void Frame(double s = 1.0 / 60) {
        // Time moves before the step, so the step sees the new interval.
        clock->Advance(s);
        player.Step();
    }
    // A model with an animator and a row of bones along x; not started yet.
    DynamicBoneAnimationJobSettings* Chain(int bones, bool useJob, bool withAnimator = true) {
        Zorvid* model = Zorvid::Create("model");
        if (withAnimator) model->AddComponent<Animator>();
        Transform* parent = model->transform();
        for (int i = 0; i < bones; ++i) {
            Zorvid* bone = Zorvid::Create("bone" + std::to_string(i));
            bone->transform()->SetParent(parent, false);
            // The first bone stands on the model's origin and the others one unit from their
            // parent, so bone i rests at x = i.
            bone->transform()->SetLocalPosition(i == 0 ? Vector3::zero() : Vector3{1, 0, 0});
            parent = bone->transform();
        }
        auto* chain = model->AddComponent<DynamicBoneAnimationJobSettings>();
        // With no bones the root stays null, which the test without a graph relies on.
        chain->m_Root = bones > 0 ? model->transform()->GetChild(0) : nullptr;
        chain->m_UseAnimationJob = useJob;
        // Zeroed so that a test feels only the influences it switches on itself.
        chain->m_Damping = chain->m_Elasticity = chain->m_Stiffness = 0;
        return chain;
    }
    static Transform* Bone(DynamicBoneAnimationJobSettings* chain, int i) {
        return chain->particles()[static_cast<std::size_t>(i)].m_Transform;
    }
    // The time left over between steps lives in the job's data in one mode and in the component in
    // the other.
    static float Carried(DynamicBoneAnimationJobSettings* chain) {
        return chain->m_UseAnimationJob ? chain->jobData().rootData.accumulateTime : chain->accumulatedTime();
    }

    // Declared ahead of player, because members are initialised in declaration order and player is
    // built from it.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
};

// The chain step written out plainly for a straight chain of unit bones (one child each, no
// colliders, no gravity, scale 1, weight 1). The rest offset of a bone from its parent is, in
// the job, the animated one (the set-up row under the model); on the main thread, the offset
// between the live bones, which hold the last frame's result carried along by the model.
struct ReferenceChain {
    float damping, elasticity, stiffness, inert;
    Vector3 force;
    bool job;
    std::vector<Vector3> pos, prev, bones;
    float carried = 0;
    Vector3 modelPos;
    Quaternion modelRot = Quaternion::identity();

    ReferenceChain(int n, float d, float e, float s, float i, Vector3 f, bool useJob)
        : damping(d), elasticity(e), stiffness(s), inert(i), force(f), job(useJob) {
        // Equal current and previous positions mean the chain starts at rest.
        for (int k = 0; k < n; ++k) pos.push_back({static_cast<float>(k), 0, 0});
        prev = bones = pos;
    }
    Vector3 Offset(std::size_t i) const {
        return job ? modelRot * Vector3{1, 0, 0} : bones[i] - bones[i - 1];
    }
    // Brings particle i towards its rest place, then back to the bone's length. It reads pos[i -
    // 1], so the parent must be settled first. With pull false, as in frames without a step,
    // elasticity is left out and only stiffness and length act.
    void Constrain(std::size_t i, bool pull) {
        const Vector3 offset = Offset(i);
        const float length = offset.magnitude();
        const float s = std::clamp(stiffness, 0.0f, 1.0f);  // 1 + (stiffness - 1) × weight 1
        if (pull ? elasticity > 0 || s > 0 : s > 0) {
            const Vector3 rest = pos[i - 1] + offset;
            if (pull) pos[i] += (rest - pos[i]) * elasticity;
            const Vector3 d = rest - pos[i];
            // Stiffness limits how far a particle may stray from rest: at 0.2 a unit bone may
            // stray 2 × 1 × 0.8 = 1.6, and at 1 not at all.
            const float allowed = 2 * length * (1 - s);
            if (s > 0 && d.magnitude() > allowed) pos[i] += d * ((d.magnitude() - allowed) / d.magnitude());
        }
        const Vector3 d = pos[i - 1] - pos[i];
        // Restoring the length comes last, so it wins over the corrections above. Coinciding
        // particles give no direction and are left alone.
        if (d.magnitude() > 0) pos[i] += d * ((d.magnitude() - length) / d.magnitude());
    }
    // The model placed anew, then one frame of dt at 60 steps a second.
    void Frame(float dt, Vector3 newPos, Quaternion newRot) {
        // Carries the bones rigidly with the model: the old placement is undone and the new one
        // applied, so this has to come before modelPos and modelRot are overwritten.
        for (Vector3& b : bones) b = newPos + newRot * (Quaternion::Inverse(modelRot) * (b - modelPos));
        Vector3 move = newPos - modelPos;
        modelPos = newPos;
        modelRot = newRot;
        carried += dt;
        int steps = 0;
        while (carried >= 1.0f / 60) {
            carried -= 1.0f / 60;
            // At most three steps run in a frame and the remaining time is dropped. A frame of 0.1
            // s would be worth about six steps; it stops at the third with nothing carried over.
            if (++steps == 3) {
                carried = 0;
                break;
            }
        }
        // Too little time for a step: the particles follow the model in full, whatever inert is.
        // Shifting prev by the same amount leaves the velocity unchanged.
        if (steps == 0) {
            prev[0] = pos[0];
            pos[0] = bones[0];
            for (std::size_t i = 1; i < pos.size(); ++i) {
                pos[i] += move;
                prev[i] += move;
                Constrain(i, false);
            }
        }
        // The model's movement is cleared after the first step, so it counts once however many
        // steps the frame takes.
        for (int k = 0; k < steps; ++k, move = Vector3::zero()) {
            prev[0] = pos[0];
            pos[0] = bones[0];
            for (std::size_t i = 1; i < pos.size(); ++i) {
                const Vector3 v = pos[i] - prev[i];
                // Both positions are shifted by the inert share of the movement, so that share
                // carries the particle along without becoming velocity.
                prev[i] = pos[i] + move * inert;
                pos[i] += v * (1 - damping) + force + move * inert;
            }
            // A separate pass, run once every particle has been moved, working from the root
            // outwards because each particle is held against its corrected parent.
            for (std::size_t i = 1; i < pos.size(); ++i) Constrain(i, true);
        }
        bones = pos;  // where the bones must now stand
    }
};

TEST_F(AJDynamicBonesTest, BothModesPutTheBonesWhereAPlainSimulationPutsThem) {
    struct Move {
        double dt;
        Vector3 pos;
        float turn;  // degrees about y
    };
    // The moves take in a frame at rest, a shift, a turn, a 0.01 s frame too short for a step, a
    // 0.1 s frame that meets the step limit, and a shift backwards. The last entry repeats its
    // predecessor, so the chain swings with the model still.
    const Move moves[] = {{1.0 / 30, {0, 0, 0}, 0},     {1.0 / 30, {0.3f, 0, 0}, 0},
                          {1.0 / 30, {0.3f, 0, 0}, 40}, {0.01, {0.5f, 0.2f, 0}, 40},
                          {0.1, {0.5f, 0.2f, 0}, 90},   {1.0 / 30, {0, 0, -1}, 90},
                          {1.0 / 30, {0, 0, -1}, 120},  {1.0 / 30, {0, 0, -1}, 120}};
    struct Case {
        // Each mode runs once with elasticity and stiffness, and once with neither and inert at 1,
        // where the length constraint alone holds the chain together.
        bool useJob;
        float elasticity, stiffness, inert;
    } cases[] = {{true, 0.1f, 0.2f, 0.5f}, {true, 0, 0, 1}, {false, 0.1f, 0.2f, 0.5f}, {false, 0, 0, 1}};
    for (const Case& c : cases) {
        DynamicBoneAnimationJobSettings* chain = Chain(3, c.useJob);
        chain->m_Damping = 0.2f;
        chain->m_Elasticity = c.elasticity;
        chain->m_Stiffness = c.stiffness;
        chain->m_Inert = c.inert;
        chain->m_Force = {0, -0.05f, 0};
        ReferenceChain ref(3, 0.2f, c.elasticity, c.stiffness, c.inert, chain->m_Force, c.useJob);
        int frame = 0;
        for (const Move& m : moves) {
            const Quaternion turn = Quaternion::Euler(0, m.turn, 0);
            chain->transform()->SetPositionAndRotation(m.pos, turn);
            Frame(m.dt);
            ref.Frame(static_cast<float>(m.dt), m.pos, turn);
            ++frame;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(
                    Vector3::Distance(Bone(chain, i)->position(), ref.pos[static_cast<std::size_t>(i)]), 0,
                    1e-3f)
                    << "job " << c.useJob << " elasticity " << c.elasticity << " frame " << frame << " bone "
                    << i;
        }
        // Removes this model before the next case builds its own.
        Object::DestroyImmediate(chain->zorvid());
        Frame();
    }
}

TEST_F(AJDynamicBonesTest, BothModesCountTheSameSteps) {
    for (bool useJob : {true, false}) {
        DynamicBoneAnimationJobSettings* chain = Chain(3, useJob);
        chain->m_Force = {0, -0.1f, 0};
        Frame(0.1);  // starts the chain, then three steps
        EXPECT_EQ(Carried(chain), 0) << useJob;
        // Two whole steps of 1/60, so nothing should be left over.
        Frame(1.0 / 30);
        EXPECT_NEAR(Carried(chain), 0, 1e-6f) << useJob;
        // Shorter than one step, so the full 0.005 s has to be carried.
        Frame(0.005);
        EXPECT_NEAR(Carried(chain), 0.005f, 1e-6f) << useJob;
        EXPECT_EQ(chain->graph().IsPlaying(), useJob);
        EXPECT_LT(Bone(chain, 2)->position().y, -0.05f) << useJob;
        Object::DestroyImmediate(chain->zorvid());
    }
}

// At weight 0 a local position set from outside must survive two frames unchanged; back at weight
// 1, a single frame must replace it, which shows that the chain was still able to act.
TEST_F(AJDynamicBonesTest, MainThreadPathLeavesTheAnimationAloneAtWeightZero) {
    DynamicBoneAnimationJobSettings* chain = Chain(2, false);
    chain->m_Force = {0, -0.5f, 0};
    Frame();
    chain->SetWeight(0);
    Bone(chain, 1)->SetLocalPosition({0, 0, 2});  // what the animation gives
    Frame();
    Frame();
    EXPECT_EQ(Bone(chain, 1)->localPosition(), (Vector3{0, 0, 2}));
    chain->SetWeight(1);
    Frame();
    EXPECT_NE(Bone(chain, 1)->localPosition(), (Vector3{0, 0, 2}));
}

TEST_F(AJDynamicBonesTest, JobRestOffsetIsTheCapturedWorldOffset) {
    DynamicBoneAnimationJobSettings* chain = Chain(3, true);
    chain->m_Stiffness = 1;  // pinned to the rest position
    chain->m_Force = {0, -0.4f, 0};
    chain->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    chain->transform()->SetLocalScale({2, 2, 2});
    // Taken before the first frame, while the bones still stand at rest. The quarter turn about z
    // sends x to y and the scale doubles both unit bones, so the tip is at y = 2 + 2 = 4.
    const Vector3 tip = chain->transform()->GetChild(0)->GetChild(0)->GetChild(0)->position();
    Frame();
    Frame();
    EXPECT_NEAR(Vector3::Distance(Bone(chain, 2)->position(), tip), 0, 1e-4f);
    EXPECT_NEAR(tip.y, 4, 1e-4f);
}

// The point starts inside the ball and is pushed out along x, so its final x reads off the
// effective radius.
TEST_F(AJDynamicBonesTest, ColliderScaleGrowsTheRadiusOnTheMainThreadOnly) {
    Zorvid* ball = Zorvid::Create("ball");
    ball->transform()->SetLocalScale({2, 2, 2});
    auto* collider = ball->AddComponent<DynamicBoneCollider>();
    Vector3 p{0.3f, 0, 0};
    collider->Collide(p, 0.1f);
    EXPECT_NEAR(p.x, 1.1f, 1e-5f);  // 0.5 × 2 + the particle radius
    collider->m_Height = -1;
    player.Validate();  // edited values are raised to 0
    EXPECT_EQ(collider->m_Height, 0);

    // The job keeps the stored radius; the scale only moves the centre.
    DynamicBoneSphereColliderForAnimationJob record{{}, Direction::Y, {0.5f, 0, 0}, Bound::Outside, 0.5f, 0};
    Vector3 q{1.2f, 0, 0};
    record.Collide(q, 0.1f, Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), {2, 2, 2}));
    // The centre 0.5 is scaled to 1, then the unscaled radius 0.5 and the particle radius 0.1 are
    // added: 1 + 0.5 + 0.1 = 1.6. A scaled radius would give 2.1.
    EXPECT_NEAR(q.x, 1.6f, 1e-5f);

    // The scale published on the main thread reaches the job's collider matrix.
    DynamicBoneAnimationJobSettings* chain = Chain(2, true);
    // The null entry must be left out, hence a single matrix in the job data below.
    chain->m_Colliders = {collider, nullptr};
    Frame();
    Frame();
    const auto job = chain->jobData();
    ASSERT_EQ(job.colliderMat.Length(), 1);
    EXPECT_NEAR(job.colliderMat[0](0, 0), 2, 1e-5f);
}

TEST_F(AJDynamicBonesTest, ADestroyedColliderIsNoLongerRead) {
    for (bool useJob : {false, true}) {
        SCOPED_TRACE(useJob ? "job" : "main thread");
        // Two balls the tip starts inside of; one is gone before the chain starts, one after.
        Zorvid* balls[2];
        for (Zorvid*& ball : balls) {
            ball = Zorvid::Create("ball");
            // The tip rests at (1, 0, 0), 0.2 from the centre and so inside the 0.3 radius; a
            // collider still being read would push it down.
            ball->transform()->SetPosition({1, 0.2f, 0});
            ball->AddComponent<DynamicBoneCollider>()->m_Radius = 0.3f;
        }
        DynamicBoneAnimationJobSettings* chain = Chain(2, useJob);
        chain->m_UpdateRate = 0;
        chain->m_Colliders = {balls[0]->GetComponent<DynamicBoneCollider>()};
        // The chain keeps a pointer to this ball's collider in its list when it starts, so the
        // start itself has to cope with a destroyed entry.
        Object::DestroyImmediate(balls[0]);
        Frame();
        Frame();
        EXPECT_NEAR(Bone(chain, 1)->position().y, 0, 1e-5f);  // nothing pushed it
        chain->m_Colliders = {balls[1]->GetComponent<DynamicBoneCollider>()};
        Frame();
        // Here the ball goes while the chain is running. No position is checked afterwards; the
        // frames and the chain's own removal just have to run through.
        Object::Destroy(balls[1]);
        for (int i = 0; i < 3; ++i) Frame();
        Object::DestroyImmediate(chain->zorvid());
        Frame();
    }
}

// Covers two incomplete set-ups, one without a root bone and one without an Animator. Neither may
// get a valid graph, yet the chain without an Animator still sets up both of its particles.
TEST_F(AJDynamicBonesTest, NoGraphWithoutRootOrAnimator) {
    DynamicBoneAnimationJobSettings* rootless = Chain(0, true);
    DynamicBoneAnimationJobSettings* unanimated = Chain(2, true, false);
    Frame();
    Frame();
    EXPECT_FALSE(rootless->graph().IsValid());
    EXPECT_FALSE(unanimated->graph().IsValid());
    EXPECT_EQ(unanimated->particles().size(), 2u);
    Object::DestroyImmediate(rootless->zorvid());
    Object::DestroyImmediate(unanimated->zorvid());
    Frame();
}

}  // namespace
