/*
 * Simulates bone chains that swing behind a moving object, by one of two routes. Start builds the
 * particles, copies them and the collider settings into arrays and hands these to a job played in
 * a graph, whose ProcessAnimation reads bones, steps and writes back. With the job off, LateUpdate
 * steps m_Particles against the live transforms instead. Collider scales pass from Update to the
 * job through the mutex-guarded ColliderScales. Both routes rely on a parent particle being
 * handled before its children, with particle 0 as the root.
 */
#include "graphics/AJDynamicBones.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Time.h"
#include "graphics/detail/BoneChainMath.h"

namespace Orvane::AJDynamicBones {

namespace detail = Orvane::DynamicBones::detail;
using OrlaxEngine::AnimationStream;
using OrlaxEngine::Matrix4x4;
using OrlaxEngine::NativeArray;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;

// --- colliders ---------------------------------------------------------------------------

float DynamicBoneCollider::worldRadius() const {
    // Only x counts, and the absolute value keeps a mirrored collider's radius positive: m_Radius
    // 0.5 under an x scale of -2 gives 1.
    return m_Radius * std::fabs(transform()->lossyScale().x);
}
Vector3 DynamicBoneCollider::worldCenter() const {
    return transform()->TransformPoint(m_Center);
}

void DynamicBoneCollider::Collide(Vector3& p, float r) {
    const Transform* t = transform();
    detail::CollideShape(p, r, static_cast<int>(m_Direction), m_Center, m_Bound == Bound::Inside, m_Radius,
                         m_Height, worldRadius(), [t](Vector3 v) { return t->TransformPoint(v); });
}

void DynamicBoneCollider::OnValidate() {
    m_Radius = std::max(m_Radius, 0.0f);
    m_Height = std::max(m_Height, 0.0f);
}

void DynamicBoneSphereColliderForAnimationJob::Collide(Vector3& p, float r, const Matrix4x4& m) const {
    detail::CollideWithMatrix(p, r, m, static_cast<int>(m_Direction), m_Center, m_Bound == Bound::Inside,
                              m_Radius, m_Height);
}

// Copies only as many scales as both sides hold, so the stored count stays as constructed. Read
// takes the same lock, so a reader never sees a half-written set.
void ColliderScales::Store(std::span<const Vector3> scales) {
    std::lock_guard lock(m_mutex);
    std::copy_n(scales.begin(), std::min(scales.size(), m_scales.size()), m_scales.begin());
}

// --- the job -----------------------------------------------------------------------------

namespace {
using View = detail::ChainView<ParticleData, ParticleUpdate, ParticleWrite>;
View ViewOf(const DynamicBoneAnimationJob& j) {
    return {j.particleData.AsSpan(), j.particleUpdate.AsSpan(), j.particleWrite.AsSpan(), true};
}
}  // namespace

void DynamicBoneAnimationJob::ProcessAnimation(AnimationStream& stream) {
    // A chain set up without particles has nothing bound to the stream.
    if (particleWrite.Length() == 0 || !objectHandle.IsValid(stream)) return;
    const Vector3 pos = objectHandle.GetPosition(stream);
    // The move is taken before the previous position is overwritten: from x 2 to x 5 it is 3. On
    // the first evaluation the previous position is the one SetupParticles stored, so the chain
    // sees no jump from the origin.
    rootData.objectMove = pos - rootData.objectPrevPosition;
    rootData.objectPrevPosition = pos;
    ReadTransforms(stream);
    ViewOf(*this).Run(rootData, rootData.accumulateTime, stream.deltaTime(),
                      [this](Vector3& p, float r) { CollideAll(p, r); });
    WriteTransforms(stream);
}

void DynamicBoneAnimationJob::ReadTransforms(const AnimationStream& stream) {
    for (int i = 0; i < particleWrite.Length(); ++i) {
        // A non-zero end offset marks a particle with no bone to read, so its entry in
        // particleUpdate is left untouched.
        if (!detail::IsZero(particleData[i].endOffset)) continue;
        const auto& h = particleHandles[static_cast<std::size_t>(i)];
        particleUpdate[i] = {h.GetPosition(stream), h.GetRotation(stream), h.GetLocalScale(stream)};
    }
    if (!colliderScale) return;
    // The lock is held while the matrices are built, so all of them use scales from one Store.
    // Position and rotation come from the handles; only the scale comes from the main thread.
    colliderScale->Read([&](std::span<const Vector3> scales) {
        for (int i = 0; i < colliderMat.Length() && i < static_cast<int>(scales.size()); ++i) {
            const auto& h = colliderHandles[static_cast<std::size_t>(i)];
            colliderMat[i] = Matrix4x4::TRS(h.GetPosition(stream), h.GetRotation(stream),
                                            scales[static_cast<std::size_t>(i)]);
        }
    });
}

// Colliders act in array order, each on the position the one before it left, so the order can
// matter where shapes overlap.
void DynamicBoneAnimationJob::CollideAll(Vector3& pos, float r) const {
    for (int j = 0; j < sphereCollider.Length(); ++j) sphereCollider[j].Collide(pos, r, colliderMat[j]);
}

void DynamicBoneAnimationJob::UpdateParticles1() {
    ViewOf(*this).UpdateParticles1(rootData);
}
void DynamicBoneAnimationJob::UpdateParticles2() {
    ViewOf(*this).UpdateParticles2(rootData, [this](Vector3& p, float r) { CollideAll(p, r); });
}
void DynamicBoneAnimationJob::SkipUpdateParticles() {
    ViewOf(*this).SkipUpdateParticles(rootData);
}
void DynamicBoneAnimationJob::finalTransforms() {
    ViewOf(*this).FinalTransforms();
}

void DynamicBoneAnimationJob::WriteTransforms(AnimationStream& stream) {
    const int n = particleWrite.Length();
    // A single particle has no direction to turn its bone by.
    if (n < 2) return;
    // Parents first, so each bone is placed under its parent's new pose; a rotation the step
    // never turned is the one of set-up and is left to the animation.
    const auto data = particleData.AsSpan();
    // The root keeps its animated position and can take only a rotation, while the last particle
    // can take only a position. With n = 4, particles 1 and 2 can get both.
    if (detail::RotationSimulated(data, 0)) particleHandles[0].SetRotation(stream, particleWrite[0].rotation);
    for (int i = 1; i < n - 1; ++i) {
        if (!detail::IsZero(particleData[i].endOffset)) continue;
        const auto& h = particleHandles[static_cast<std::size_t>(i)];
        h.SetPosition(stream, particleWrite[i].position);
        if (detail::RotationSimulated(data, i)) h.SetRotation(stream, particleWrite[i].rotation);
    }
    if (detail::IsZero(particleData[n - 1].endOffset))
        particleHandles[static_cast<std::size_t>(n - 1)].SetPosition(stream, particleWrite[n - 1].position);
}

// --- the chain: set-up -------------------------------------------------------------------

OrlaxEngine::Animator* DynamicBoneAnimationJobSettings::GetAnimatorFromParent() const {
    // The search begins above this object because Start has already looked on it; the nearest
    // ancestor with an Animator wins.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* a = t->zorvid()->GetComponent<OrlaxEngine::Animator>()) return a;
    return nullptr;
}

void DynamicBoneAnimationJobSettings::Start() {
    animator = GetComponent<OrlaxEngine::Animator>();
    if (!animator) animator = GetAnimatorFromParent();
    // The animator must be known first: without it InitJobStruct returns before creating an array,
    // and the IsCreated test below then ends Start.
    SetupParticles();
    // Without particles or an animator nothing can be bound to a stream: no graph at all, so
    // no job runs with unbound handles.
    if (!m_particleData.IsCreated()) return;
    job.rootData = m_rootData;
    job.objectHandle = m_objectHandle;
    job.particleHandles = m_particleHandles;
    job.particleUpdate = m_particleUpdate;
    job.particleWrite = m_particleWrite;
    job.particleData = m_particleData;
    job.sphereCollider = m_sphereCollider;
    job.colliderHandles = m_colliderHandles;
    job.colliderMat = m_colliderMat;
    // The pointer is shared, so scales stored by Update reach the job without another hand-over.
    job.colliderScale = m_colliderScale;
    m_graph = OrlaxEngine::PlayableGraph::Create(zorvid()->name() + "DynamicBoneAnimationJob");
    m_graph.SetTimeUpdateMode(OrlaxEngine::DirectorUpdateMode::GameTime);
    auto output = OrlaxEngine::AnimationPlayableOutput::Create(m_graph, "output", animator);
    m_playable = OrlaxEngine::AnimationScriptPlayable::Create(m_graph, job, 0);
    output.SetSourcePlayable(m_playable);
    // With the job off the graph still exists but is not played, and LateUpdate does the stepping.
    if (m_UseAnimationJob) m_graph.Play();
}

void DynamicBoneAnimationJobSettings::SetupParticles() {
    if (!BuildParticles()) return;
    m_ObjectMove = Vector3::zero();
    UpdateParameters();
    m_rootData = {m_Weight, m_ObjectScale,   m_UpdateRate,           m_Gravity, m_LocalGravity, m_Force,
                  0,        Vector3::zero(), transform()->position()};
}

void DynamicBoneAnimationJobSettings::UpdateParameters() {
    if (!m_Root) return;
    ComputeParameters();
    InitJobStruct();
}

void DynamicBoneAnimationJobSettings::InitJobStruct() {
    if (!animator) return;
    const int n = static_cast<int>(m_Particles.size());
    m_particleData = NativeArray<ParticleData>(n);
    m_particleUpdate = NativeArray<ParticleUpdate>(n);
    m_particleWrite = NativeArray<ParticleWrite>(n);
    m_particleHandles.assign(static_cast<std::size_t>(n), {});
    // Only this collider kind has settings the job can read.
    m_jobColliders.clear();
    for (const auto& c : m_Colliders)
        if (auto* col = dynamic_cast<DynamicBoneCollider*>(c.Get())) m_jobColliders.push_back(col);
    const int colliders = static_cast<int>(m_jobColliders.size());
    // The collider arrays, handles and scales share one index with m_jobColliders: entry j in each
    // belongs to the same collider.
    m_sphereCollider = NativeArray<DynamicBoneSphereColliderForAnimationJob>(colliders);
    m_colliderHandles.assign(static_cast<std::size_t>(colliders), {});
    m_colliderMat = NativeArray<Matrix4x4>(colliders);
    m_colliderScale = std::make_shared<ColliderScales>(colliders);
    m_scaleScratch.assign(static_cast<std::size_t>(colliders), Vector3::one());
    for (int i = 0; i < n; ++i) {
        const Particle& p = m_Particles[static_cast<std::size_t>(i)];
        m_particleData[i] = {p.m_ParentIndex,
                             p.m_Inert,
                             p.m_Damping,
                             p.m_Stiffness,
                             p.m_Elasticity,
                             p.m_EndOffset,
                             p.m_Transform ? p.m_Transform->childCount() : 0,
                             p.m_Radius};
        // Seeding both positions from the particles lets the first step continue from the set-up
        // state; a particle without a bone gets an all-zero quaternion as its rotation.
        m_particleWrite[i] = {p.m_Position, p.m_PrevPosition,
                              p.m_Transform ? p.m_Transform->rotation() : Quaternion{0, 0, 0, 0}};
        if (p.m_Transform)
            m_particleHandles[static_cast<std::size_t>(i)] = animator->BindStreamTransform(p.m_Transform);
    }
    m_objectHandle = animator->BindStreamTransform(transform());
    for (int j = 0; j < colliders; ++j) {
        const DynamicBoneCollider* c = m_jobColliders[static_cast<std::size_t>(j)].Get();
        m_colliderHandles[static_cast<std::size_t>(j)] = animator->BindSceneTransform(c->transform());
        // The shape settings are copied here, so between calls the job follows only the collider's
        // pose and scale. The leading empty braces initialise the ColliderPushes base.
        m_sphereCollider[j] = {{}, c->m_Direction, c->m_Center, c->m_Bound, c->m_Radius, c->m_Height};
    }
}

DynamicBoneAnimationJob DynamicBoneAnimationJobSettings::jobData() const {
    return m_playable.IsValid() ? m_playable.GetJobData<DynamicBoneAnimationJob>()
                                : DynamicBoneAnimationJob{};
}

// --- the chain: per frame ----------------------------------------------------------------

void DynamicBoneAnimationJobSettings::Update() {
    if (!m_colliderScale) return;
    // A destroyed collider keeps the scale it was last seen with.
    for (std::size_t i = 0; i < m_jobColliders.size(); ++i)
        if (const DynamicBoneCollider* c = m_jobColliders[i].Get())
            m_scaleScratch[i] = c->transform()->lossyScale();
    m_colliderScale->Store(m_scaleScratch);
}

void DynamicBoneAnimationJobSettings::FixedUpdate() {
    if (m_UpdateMode == UpdateMode::AnimatePhysics && Simulating()) InitTransforms();
}

void DynamicBoneAnimationJobSettings::LateUpdate() {
    // The job route moves the same bones, so stepping here as well would simulate the chain twice
    // a frame.
    if (m_UseAnimationJob) return;
    if (m_DistantDisable) CheckDistance();
    if (Simulating()) UpdateDynamicBones(OrlaxEngine::Time::deltaTime());
}

void DynamicBoneAnimationJobSettings::UpdateDynamicBones(float t) {
    if (!m_Root) return;
    m_ObjectScale = std::fabs(transform()->lossyScale().x);
    const Vector3 pos = transform()->position();
    m_ObjectMove = pos - m_ObjectPrevPosition;
    m_ObjectPrevPosition = pos;
    const int n = detail::StepCount(m_Time, t, m_UpdateRate);
    if (n == 0) {
        // No step is due this frame, yet the object may have moved, so the particles are carried
        // along and kept attached.
        SkipUpdateParticles();
    } else {
        for (int k = 0; k < n; ++k) {
            UpdateParticles1();
            UpdateParticles2();
            // The frame's movement goes into the first step only. With a move of 0.3 and three
            // steps they get 0.3, 0 and 0; without the reset it would add up to 0.9.
            m_ObjectMove = Vector3::zero();
        }
    }
    ApplyParticlesToTransforms();
}

namespace {
// Rest length and rest position of particle p from the live bones, its parent placed at the
// parent particle.
struct LiveRest {
    float length;
    Vector3 position;
};
// MultiplyVector applies rotation and scale but no translation, so the parent particle serves as
// origin. With an identity parent bone, a parent particle at (1, 0, 0) and a child bone at local
// (0, 2, 0), the rest position is (1, 2, 0) and the length 2. The parent must have a bone.
LiveRest RestOf(const DynamicBoneAnimationJobSettings::Particle& p,
                const DynamicBoneAnimationJobSettings::Particle& parent) {
    const Transform* pb = parent.m_Transform;
    const Matrix4x4 m = pb->localToWorldMatrix();
    if (p.m_Transform)
        return {Vector3::Distance(pb->position(), p.m_Transform->position()),
                parent.m_Position + m.MultiplyVector(p.m_Transform->localPosition())};
    return {m.MultiplyVector(p.m_EndOffset).magnitude(), parent.m_Position + m.MultiplyVector(p.m_EndOffset)};
}
}  // namespace

void DynamicBoneAnimationJobSettings::UpdateParticles1() {
    const Vector3 force =
        detail::StepForce(m_Gravity, m_Root->rotation() * m_LocalGravity, m_Force, m_ObjectScale);
    for (Particle& p : m_Particles) {
        if (p.m_ParentIndex < 0)
            detail::FollowBone(p.m_Position, p.m_PrevPosition, p.m_Transform->position());
        else
            detail::Integrate(p.m_Position, p.m_PrevPosition, force, m_ObjectMove, p.m_Inert, p.m_Damping);
    }
}

void DynamicBoneAnimationJobSettings::UpdateParticles2() {
    for (std::size_t i = 1; i < m_Particles.size(); ++i) {
        Particle& p = m_Particles[i];
        const Particle& parent = m_Particles[static_cast<std::size_t>(p.m_ParentIndex)];
        const float s = detail::Stiffness(p.m_Stiffness, m_Weight);
        // The live bones stay unmoved until ApplyParticlesToTransforms, so the steps of one frame
        // all work toward the same bone rotations and lengths.
        const LiveRest rest = RestOf(p, parent);
        if (p.m_Elasticity > 0 || s > 0) {
            // Elasticity is the share of the gap closed per step: 0.1 with a gap of 2 moves the
            // particle by 0.2.
            p.m_Position += (rest.position - p.m_Position) * p.m_Elasticity;
            if (s > 0) detail::Bound(p.m_Position, rest.position, rest.length, s);
        }
        for (const auto& ref : m_Colliders)
            if (DynamicBoneColliderBase* c = ref.Get(); c && c->enabled())
                c->Collide(p.m_Position, p.m_Radius * m_ObjectScale);
        // Comes last so the length is settled after the colliders' pushes and before a child reads
        // this position.
        detail::KeepLength(p.m_Position, parent.m_Position, rest.length);
    }
}

void DynamicBoneAnimationJobSettings::SkipUpdateParticles() {
    for (Particle& p : m_Particles) {
        if (p.m_ParentIndex < 0) {
            detail::FollowBone(p.m_Position, p.m_PrevPosition, p.m_Transform->position());
            continue;
        }
        // Moving both positions by the same amount keeps their difference, the implied velocity: 5
        // and 4 moved by 3 become 8 and 7. Elasticity and colliders wait for a real step.
        p.m_Position += m_ObjectMove;
        p.m_PrevPosition += m_ObjectMove;
        const Particle& parent = m_Particles[static_cast<std::size_t>(p.m_ParentIndex)];
        const float s = detail::Stiffness(p.m_Stiffness, m_Weight);
        const LiveRest rest = RestOf(p, parent);
        if (s > 0) detail::Bound(p.m_Position, rest.position, rest.length, s);
        detail::KeepLength(p.m_Position, parent.m_Position, rest.length);
    }
}

void DynamicBoneAnimationJobSettings::ApplyParticlesToTransforms() {
    for (std::size_t i = 1; i < m_Particles.size(); ++i) {
        const Particle& p = m_Particles[i];
        const Particle& parent = m_Particles[static_cast<std::size_t>(p.m_ParentIndex)];
        Transform* pb = parent.m_Transform;
        // With several children there is no single direction to turn toward, so such a bone keeps
        // its rotation.
        if (pb->childCount() <= 1) {
            const Vector3 local = p.m_Transform ? p.m_Transform->localPosition() : p.m_EndOffset;
            // q is a world-space turn from the bone's present child direction to the simulated
            // one, hence it multiplies on the left.
            const Quaternion q =
                Quaternion::FromToRotation(pb->TransformDirection(local), p.m_Position - parent.m_Position);
            pb->SetRotation(q * pb->rotation());
        }
        // Set after the parent's turn, because turning a parent carries its children along and
        // would spoil a position set earlier.
        if (p.m_Transform) p.m_Transform->SetPosition(p.m_Position);
    }
}

void DynamicBoneAnimationJobSettings::OnDestroy() {
    // InitJobStruct creates the arrays together, so this one test stands for them all.
    if (!m_particleData.IsCreated()) return;
    m_particleData.Dispose();
    m_particleUpdate.Dispose();
    m_particleWrite.Dispose();
    m_particleHandles.clear();
    m_sphereCollider.Dispose();
    m_colliderHandles.clear();
    m_colliderMat.Dispose();
    m_colliderScale.reset();
    if (m_graph.IsValid()) m_graph.Destroy();
}

}  // namespace Orvane::AJDynamicBones
