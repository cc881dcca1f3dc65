#include <gtest/gtest.h>

#include <string>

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
            bone->transform()->SetLocalPosition(i == 0 ? Vector3::zero() : Vector3{1, 0, 0});
            parent = bone->transform();
        }
        auto* chain = model->AddComponent<DynamicBoneAnimationJobSettings>();
        chain->m_Root = bones > 0 ? model->transform()->GetChild(0) : nullptr;
        chain->m_UseAnimationJob = useJob;
        chain->m_Damping = chain->m_Elasticity = chain->m_Stiffness = 0;
        return chain;
    }
    static Transform* Bone(DynamicBoneAnimationJobSettings* chain, int i) {
        return chain->particles()[static_cast<std::size_t>(i)].m_Transform;
    }
    static float Carried(DynamicBoneAnimationJobSettings* chain) {
        return chain->m_UseAnimationJob ? chain->jobData().rootData.accumulateTime : chain->accumulatedTime();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
};

TEST_F(AJDynamicBonesTest, BothModesCountTheSameSteps) {
    for (bool useJob : {true, false}) {
        DynamicBoneAnimationJobSettings* chain = Chain(3, useJob);
        chain->m_Force = {0, -0.1f, 0};
        Frame(0.1);  // starts the chain, then three steps
        EXPECT_EQ(Carried(chain), 0) << useJob;
        Frame(1.0 / 30);
        EXPECT_NEAR(Carried(chain), 0, 1e-6f) << useJob;
        Frame(0.005);
        EXPECT_NEAR(Carried(chain), 0.005f, 1e-6f) << useJob;
        EXPECT_EQ(chain->graph().IsPlaying(), useJob);
        EXPECT_LT(Bone(chain, 2)->position().y, -0.05f) << useJob;
        Object::DestroyImmediate(chain->zorvid());
    }
}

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
    const Vector3 tip = chain->transform()->GetChild(0)->GetChild(0)->GetChild(0)->position();
    Frame();
    Frame();
    EXPECT_NEAR(Vector3::Distance(Bone(chain, 2)->position(), tip), 0, 1e-4f);
    EXPECT_NEAR(tip.y, 4, 1e-4f);
}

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
    EXPECT_NEAR(q.x, 1.6f, 1e-5f);

    // The scale published on the main thread reaches the job's collider matrix.
    DynamicBoneAnimationJobSettings* chain = Chain(2, true);
    chain->m_Colliders = {collider, nullptr};
    Frame();
    Frame();
    const auto job = chain->jobData();
    ASSERT_EQ(job.colliderMat.Length(), 1);
    EXPECT_NEAR(job.colliderMat[0](0, 0), 2, 1e-5f);
}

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
