#pragma once
// Dynamic bone chains inside the animation evaluation: each chain plays its own graph whose
// script playable reads the animated bones from the stream, steps the particles and writes the
// bones back into the stream. With the job switched off the chain steps on the main thread after
// the frame updates, on its particle list and the live bones.
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/animation/Playables.h"
#include "engine/jobs/NativeArray.h"
#include "engine/maths/Matrix4x4.h"
#include "graphics/DynamicBoneChain.h"
#include "graphics/DynamicBones.h"

namespace OrlaxEngine {
class Animator;
}

namespace Orvane::AJDynamicBones {

using Orvane::DynamicBones::Bound;
using Orvane::DynamicBones::Direction;
using Orvane::DynamicBones::ParticleData;
using Orvane::DynamicBones::ParticleUpdate;  // oriScale: the bone's local scale from the stream
using Orvane::DynamicBones::ParticleWrite;
using Orvane::DynamicBones::UpdateMode;

class DynamicBoneColliderBase : public OrlaxEngine::Component {
public:
    Direction m_Direction = Direction::Y;
    OrlaxEngine::Vector3 m_Center;
    Bound m_Bound = Bound::Outside;
    virtual void Collide(OrlaxEngine::Vector3& /*particlePosition*/, float /*particleRadius*/) {}
};

// The radius scales with the absolute x of the collider's world scale.
class DynamicBoneCollider : public DynamicBoneColliderBase {
public:
    float m_Radius = 0.5f;
    float m_Height = 0;
    void Collide(OrlaxEngine::Vector3& particlePosition, float particleRadius) override;
    OrlaxEngine::Vector3 worldCenter() const;
    float worldRadius() const;

protected:
    void OnValidate() override;
};

struct RootData {
    float weight = 1, objectScale = 1, updateRate = 60;
    OrlaxEngine::Vector3 gravity, localGravity, force;
    float accumulateTime = 0;
    OrlaxEngine::Vector3 objectMove, objectPrevPosition;
};

// The collider radius is used as stored; the matrix places and scales the shape's points.
struct DynamicBoneSphereColliderForAnimationJob : Orvane::DynamicBones::ColliderPushes {
    Direction m_Direction = Direction::X;
    OrlaxEngine::Vector3 m_Center;
    Bound m_Bound = Bound::Outside;
    float m_Radius = 0, m_Height = 0;
    void Collide(OrlaxEngine::Vector3& particlePosition, float particleRadius,
                 const OrlaxEngine::Matrix4x4& m) const;
};

// The collider scales the main thread publishes each frame for the job to read.
class ColliderScales {
public:
    explicit ColliderScales(int count) : m_scales(static_cast<std::size_t>(count)) {}
    void Store(std::span<const OrlaxEngine::Vector3> scales);
    template <class F>
    void Read(F&& f) const {
        std::lock_guard lock(m_mutex);
        f(std::span<const OrlaxEngine::Vector3>(m_scales));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<OrlaxEngine::Vector3> m_scales;
};

struct DynamicBoneAnimationJob : OrlaxEngine::IAnimationJob {
    RootData rootData;
    OrlaxEngine::TransformStreamHandle objectHandle;
    std::vector<OrlaxEngine::TransformStreamHandle> particleHandles;
    OrlaxEngine::NativeArray<ParticleUpdate> particleUpdate;
    OrlaxEngine::NativeArray<ParticleWrite> particleWrite;
    OrlaxEngine::NativeArray<ParticleData> particleData;
    OrlaxEngine::NativeArray<DynamicBoneSphereColliderForAnimationJob> sphereCollider;
    std::vector<OrlaxEngine::TransformSceneHandle> colliderHandles;
    OrlaxEngine::NativeArray<OrlaxEngine::Matrix4x4> colliderMat;
    std::shared_ptr<const ColliderScales> colliderScale;

    void ProcessRootMotion(OrlaxEngine::AnimationStream&) override {}
    void ProcessAnimation(OrlaxEngine::AnimationStream& stream) override;
    void ReadTransforms(const OrlaxEngine::AnimationStream& stream);
    void UpdateParticles1();
    void UpdateParticles2();
    void SkipUpdateParticles();
    void finalTransforms();
    void WriteTransforms(OrlaxEngine::AnimationStream& stream);

private:
    void CollideAll(OrlaxEngine::Vector3& pos, float r) const;
};

class DynamicBoneAnimationJobSettings : public Orvane::DynamicBones::DynamicBoneChainBase {
public:
    std::vector<OrlaxEngine::Ref<DynamicBoneColliderBase>> m_Colliders;
    bool m_UseAnimationJob = true;

    OrlaxEngine::Animator* GetAnimatorFromParent() const;
    void SetupParticles();
    void UpdateParameters();
    void InitJobStruct();

    void UpdateDynamicBones(float t);
    void UpdateParticles1();
    void UpdateParticles2();
    void SkipUpdateParticles();
    void ApplyParticlesToTransforms();

    OrlaxEngine::PlayableGraph graph() const { return m_graph; }
    // The job as the graph holds it now.
    DynamicBoneAnimationJob jobData() const;
    float accumulatedTime() const { return m_Time; }
    const RootData& rootData() const { return m_rootData; }

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnWeightChanged(float w) override { m_rootData.weight = w; }

private:
    OrlaxEngine::Vector3 m_ObjectMove;
    float m_Time = 0;
    RootData m_rootData;
    OrlaxEngine::NativeArray<ParticleData> m_particleData;
    OrlaxEngine::NativeArray<ParticleUpdate> m_particleUpdate;
    OrlaxEngine::NativeArray<ParticleWrite> m_particleWrite;
    std::vector<OrlaxEngine::TransformStreamHandle> m_particleHandles;
    OrlaxEngine::TransformStreamHandle m_objectHandle;
    OrlaxEngine::NativeArray<DynamicBoneSphereColliderForAnimationJob> m_sphereCollider;
    std::vector<OrlaxEngine::TransformSceneHandle> m_colliderHandles;
    OrlaxEngine::NativeArray<OrlaxEngine::Matrix4x4> m_colliderMat;
    std::shared_ptr<ColliderScales> m_colliderScale;
    std::vector<OrlaxEngine::Vector3> m_scaleScratch;  // this frame's scales before they are published
    std::vector<OrlaxEngine::Ref<DynamicBoneCollider>> m_jobColliders;  // the entries the job can read
    OrlaxEngine::Animator* animator = nullptr;
    DynamicBoneAnimationJob job;
    OrlaxEngine::PlayableGraph m_graph;
    OrlaxEngine::AnimationScriptPlayable m_playable;
};

}  // namespace Orvane::AJDynamicBones
