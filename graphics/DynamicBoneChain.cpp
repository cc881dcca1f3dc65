/*
 * Builds a flat particle list from a bone hierarchy and keeps bones and particles in step around
 * the simulation, which derived classes supply. BuildParticles must come first, since the other
 * methods use the list and the rest pose and end offsets it records. ComputeParameters then turns
 * the settings into values per particle. InitTransforms puts the bones back to rest and
 * ResetParticlesPosition puts the particles back on the bones; the distance and weight switches
 * build on these.
 */
#include "graphics/DynamicBoneChain.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/Transform.h"
#include "engine/rendering/Camera.h"
#include "graphics/detail/BoneChainMath.h"

namespace Orvane::DynamicBones {

using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;

bool DynamicBoneChainBase::BuildParticles() {
    m_Particles.clear();
    if (!m_Root) return false;
    m_ObjectScale = std::fabs(transform()->lossyScale().x);
    m_ObjectPrevPosition = transform()->position();
    m_BoneTotalLength = 0;
    AppendParticles(m_Root, -1, 0);
    return true;
}

// A null b makes an end particle, which needs a parent index whose particle has a bone. Recursion
// stops at an end particle, so one is never a parent.
void DynamicBoneChainBase::AppendParticles(Transform* b, int parentIndex, float boneLength) {
    Particle p;
    p.m_Transform = b;
    p.m_ParentIndex = parentIndex;
    if (b) {
        p.m_Position = p.m_PrevPosition = b->position();
        p.m_InitLocalPosition = b->localPosition();
        p.m_InitLocalRotation = b->localRotation();
    } else {
        Transform* pb = m_Particles[static_cast<std::size_t>(parentIndex)].m_Transform;
        if (m_EndLength > 0) {
            // Continues the line from q through pb: with q at x = 0 and pb at x = 3, both unturned
            // and unscaled, the point is x = 6, its local offset 3, and an m_EndLength of 0.5
            // places the end 1.5 beyond pb.
            if (Transform* q = pb->parent())
                p.m_EndOffset = pb->InverseTransformPoint(pb->position() * 2 - q->position()) * m_EndLength;
            else
                p.m_EndOffset = {m_EndLength, 0, 0};
        } else {
            p.m_EndOffset =
                pb->InverseTransformPoint(pb->position() + transform()->TransformDirection(m_EndOffset));
        }
        p.m_Position = p.m_PrevPosition = pb->TransformPoint(p.m_EndOffset);
    }
    if (parentIndex >= 0) {
        // Passed by value, so each branch sums its own path: bones 2 and then 3 apart get lengths
        // 0, 2 and 5. The total is the longest path, not the sum of the branches.
        boneLength += Vector3::Distance(
            m_Particles[static_cast<std::size_t>(parentIndex)].m_Transform->position(), p.m_Position);
        p.m_BoneLength = boneLength;
        m_BoneTotalLength = std::max(m_BoneTotalLength, boneLength);
    }
    const int index = static_cast<int>(m_Particles.size());
    m_Particles.push_back(p);
    if (!b) return;
    const bool endWanted = m_EndLength > 0 || !detail::IsZero(m_EndOffset);
    for (int c = 0; c < b->childCount(); ++c) {
        Transform* child = b->GetChild(c);
        const bool excluded =
            std::find(m_Exclusions.begin(), m_Exclusions.end(), child) != m_Exclusions.end();
        if (!excluded)
            AppendParticles(child, index, boneLength);
        else if (endWanted)
            AppendParticles(nullptr, index, boneLength);
    }
    if (b->childCount() == 0 && endWanted) AppendParticles(nullptr, index, boneLength);
}

void DynamicBoneChainBase::ComputeParameters() {
    m_LocalGravity = m_Root->InverseTransformDirection(m_Gravity);
    auto scaled = [](float v, const OrlaxEngine::AnimationCurve& c, float t) {
        return c.length() > 0 ? v * c.Evaluate(t) : v;
    };
    for (Particle& p : m_Particles) {
        p.m_Damping = m_Damping;
        p.m_Elasticity = m_Elasticity;
        p.m_Stiffness = m_Stiffness;
        p.m_Inert = m_Inert;
        p.m_Radius = m_Radius;
        // The position t runs from 0 at the root to 1 at the end of the longest path. A total of
        // zero skips the division and with it the curves.
        if (m_BoneTotalLength > 0) {
            const float t = p.m_BoneLength / m_BoneTotalLength;
            p.m_Damping = scaled(p.m_Damping, m_DampingDistrib, t);
            p.m_Elasticity = scaled(p.m_Elasticity, m_ElasticityDistrib, t);
            p.m_Stiffness = scaled(p.m_Stiffness, m_StiffnessDistrib, t);
            p.m_Inert = scaled(p.m_Inert, m_InertDistrib, t);
            p.m_Radius = scaled(p.m_Radius, m_RadiusDistrib, t);
        }
        p.m_Damping = std::clamp(p.m_Damping, 0.0f, 1.0f);
        p.m_Elasticity = std::clamp(p.m_Elasticity, 0.0f, 1.0f);
        p.m_Stiffness = std::clamp(p.m_Stiffness, 0.0f, 1.0f);
        p.m_Inert = std::clamp(p.m_Inert, 0.0f, 1.0f);
        p.m_Radius = std::max(p.m_Radius, 0.0f);
    }
}

void DynamicBoneChainBase::InitTransforms() {
    for (const Particle& p : m_Particles) {
        if (!p.m_Transform) continue;
        p.m_Transform->SetLocalPosition(p.m_InitLocalPosition);
        p.m_Transform->SetLocalRotation(p.m_InitLocalRotation);
    }
}

void DynamicBoneChainBase::ResetParticlesPosition() {
    for (Particle& p : m_Particles) {
        if (p.m_Transform)
            p.m_Position = p.m_Transform->position();
        else
            p.m_Position = m_Particles[static_cast<std::size_t>(p.m_ParentIndex)].m_Transform->TransformPoint(
                p.m_EndOffset);
        p.m_PrevPosition = p.m_Position;
    }
    // With this and equal current and previous positions, the next step sees neither leftover
    // speed nor an earlier move of the object.
    m_ObjectPrevPosition = transform()->position();
    OnParticlesReset();
}

void DynamicBoneChainBase::CheckDistance() {
    Transform* reference = m_ReferenceObject.Get();
    if (!reference) {
        if (OrlaxEngine::Camera* cam = OrlaxEngine::Camera::main()) reference = cam->transform();
    }
    if (!reference) return;
    // Compared as squares to spare the root: a distance of 20 tests against 400.
    const float sq = (reference->position() - transform()->position()).sqrMagnitude();
    const bool distant = sq > m_DistanceToObject * m_DistanceToObject;
    if (distant != m_DistantDisabled) {
        if (!distant) ResetParticlesPosition();
        m_DistantDisabled = distant;
    }
}

// Only crossings of zero touch the pose; a change from 0.5 to 0.8 just stores the value and tells
// the derived class.
void DynamicBoneChainBase::SetWeight(float w) {
    if (w == m_Weight) return;
    if (w == 0)
        InitTransforms();
    else if (m_Weight == 0)
        ResetParticlesPosition();
    m_Weight = w;
    OnWeightChanged(w);
}

void DynamicBoneChainBase::PreUpdate() {
    if (Simulating()) InitTransforms();
}

}  // namespace Orvane::DynamicBones
