#pragma once
// What both kinds of dynamic-bone chain share: the settings content gives a chain, its particle
// list (one particle per bone end, depth first, parents before children) and the pose control
// around it (rest pose, resets, distance switch-off, weight).
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class Transform;
}

namespace Orvane::DynamicBones {

enum class UpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

class DynamicBoneChainBase : public OrlaxEngine::Component {
public:
    struct Particle {
        OrlaxEngine::Transform* m_Transform = nullptr;  // none for an end particle
        int m_ParentIndex = -1;
        float m_Damping = 0, m_Elasticity = 0, m_Stiffness = 0, m_Inert = 0, m_Radius = 0;
        float m_BoneLength = 0;
        OrlaxEngine::Vector3 m_Position, m_PrevPosition;
        OrlaxEngine::Vector3 m_EndOffset;  // end particle: offset in the parent bone's local space
        OrlaxEngine::Vector3 m_InitLocalPosition;
        OrlaxEngine::Quaternion m_InitLocalRotation = OrlaxEngine::Quaternion::identity();
    };

    OrlaxEngine::Transform* m_Root = nullptr;
    float m_UpdateRate = 60;
    UpdateMode m_UpdateMode = UpdateMode::Normal;
    float m_Damping = 0.1f;
    OrlaxEngine::AnimationCurve m_DampingDistrib;
    float m_Elasticity = 0.1f;
    OrlaxEngine::AnimationCurve m_ElasticityDistrib;
    float m_Stiffness = 0.1f;
    OrlaxEngine::AnimationCurve m_StiffnessDistrib;
    float m_Inert = 0;
    OrlaxEngine::AnimationCurve m_InertDistrib;
    float m_Radius = 0;
    OrlaxEngine::AnimationCurve m_RadiusDistrib;
    float m_EndLength = 0;
    OrlaxEngine::Vector3 m_EndOffset;
    OrlaxEngine::Vector3 m_Gravity;
    OrlaxEngine::Vector3 m_Force;
    std::vector<OrlaxEngine::Transform*> m_Exclusions;
    bool m_DistantDisable = false;
    OrlaxEngine::Ref<OrlaxEngine::Transform> m_ReferenceObject;  // none once destroyed
    float m_DistanceToObject = 20;

    void AppendParticles(OrlaxEngine::Transform* b, int parentIndex, float boneLength);
    void InitTransforms();
    void ResetParticlesPosition();
    void CheckDistance();
    void SetWeight(float w);
    void PreUpdate();

    float weight() const { return m_Weight; }
    bool distantDisabled() const { return m_DistantDisabled; }
    const std::vector<Particle>& particles() const { return m_Particles; }
    float objectScale() const { return m_ObjectScale; }

protected:
    void OnEnable() override { ResetParticlesPosition(); }
    void OnDisable() override { InitTransforms(); }
    // Clears the list and, with a root, builds it from the current pose.
    bool BuildParticles();
    // Gravity in the root's axes and every particle's values scaled by their curves.
    void ComputeParameters();
    bool Simulating() const { return m_Weight > 0 && !m_DistantDisabled; }
    virtual void OnWeightChanged(float w) = 0;
    // The particle list has been set back to the bones.
    virtual void OnParticlesReset() {}

    OrlaxEngine::Vector3 m_LocalGravity;
    OrlaxEngine::Vector3 m_ObjectPrevPosition;
    float m_BoneTotalLength = 0;
    float m_ObjectScale = 1;
    float m_Weight = 1;
    bool m_DistantDisabled = false;
    std::vector<Particle> m_Particles;
};

}  // namespace Orvane::DynamicBones
