/*
 * Simulates bone chains in jobs that touch no transforms. Each chain copies its bones' poses into
 * plain arrays, its job steps the particles in those arrays, and the result is then written back
 * to the bones. The manager drives this order for its list of chains, either in overlapping groups
 * or all at once. The scheduler collects the jobs into batches, which workers and the completing
 * thread share by claiming chains from an atomic counter. Between scheduling and completion a job
 * owns its arrays, so nothing else may write to them.
 */
#include "graphics/DynamicBones.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/jobs/SpinPause.h"
#include "engine/objects/Transform.h"
#include "engine/runtime/Time.h"
#include "graphics/PoseMath.h"
#include "graphics/detail/BoneChainMath.h"

namespace Orvane::DynamicBones {

using OrlaxEngine::Allocator;
using OrlaxEngine::JobHandle;
using OrlaxEngine::Matrix4x4;
using OrlaxEngine::NativeArray;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;

// --- colliders ---------------------------------------------------------------------------

void DynamicBoneSphereColliderJob::Collide(Vector3& p, float r, const Matrix4x4& m) const {
    detail::CollideWithMatrix(p, r, m, static_cast<int>(m_Direction), m_Center, m_Bound == Bound::Inside,
                              m_Radius, m_Height);
}
void ColliderPushes::OutsideSphere(Vector3& p, float r, Vector3 c, float R) {
    detail::OutsideSphere(p, r, c, R);
}
void ColliderPushes::InsideSphere(Vector3& p, float r, Vector3 c, float R) {
    detail::InsideSphere(p, r, c, R);
}
void ColliderPushes::OutsideCapsule(Vector3& p, float r, Vector3 c0, Vector3 c1, float R) {
    detail::OutsideCapsule(p, r, c0, c1, R);
}
void ColliderPushes::InsideCapsule(Vector3& p, float r, Vector3 c0, Vector3 c1, float R) {
    detail::InsideCapsule(p, r, c0, c1, R);
}

// --- the job -----------------------------------------------------------------------------

namespace {
using View = detail::ChainView<ParticleData, ParticleUpdate, ParticleWrite, ParticleRest>;
View ViewOf(const UpdateDynamicBonesJob& j) {
    return {j.particleData.AsSpan(), j.particleUpdate.AsSpan(), j.particleWrite.AsSpan(), false};
}
}  // namespace

// Runs a frame's simulation for one chain, on whatever thread claims it. Collider shapes are
// placed once up front, so the steps of this frame push against the same poses.
void UpdateDynamicBonesJob::Execute() {
    if (particleWrite.Length() == 0) return;
    PlaceColliders();
    View view = ViewOf(*this);
    view.rest = particleRest.AsSpan();
    const auto placed = placedCollider.AsSpan();
    // The steps clear the object's move after the first; on a copy, so this record's line stays
    // clean in the main thread's cache, which writes the next frame's values into it.
    RootData root = rootData;
    view.Run(root, accumulateTime[0], deltaTime, [placed](Vector3& pos, float r) {
        for (const PlacedCollider& c : placed) detail::Push(c, pos, r);
    });
}

// A collider with a matrix index uses the matrix captured from its transform; one with -1 follows
// the chain bone at m_parentIndex, rebuilt from the captured pose. The second result lives in
// mat_Transform, so the next such call overwrites it: use the reference before calling again.
const Matrix4x4& UpdateDynamicBonesJob::ColliderMatrix(const DynamicBoneSphereColliderJob& c) {
    if (c.m_colliderMatIndex >= 0) return colliderMat[c.m_colliderMatIndex];
    const ParticleUpdate& u = particleUpdate[c.m_parentIndex];
    mat_Transform = PoseMath::TRS(u.oriPosition, u.oriRotation, u.oriScale);
    return mat_Transform;
}

void UpdateDynamicBonesJob::PlaceColliders() {
    const auto placed = placedCollider.AsSpan();
    const auto colliders = sphereCollider.AsSpan();
    for (std::size_t k = 0; k < colliders.size() && k < placed.size(); ++k) {
        const DynamicBoneSphereColliderJob& c = colliders[k];
        placed[k] =
            detail::PlaceShape<PlacedCollider>(ColliderMatrix(c), static_cast<int>(c.m_Direction), c.m_Center,
                                               c.m_Bound == Bound::Inside, c.m_Radius, c.m_Height);
    }
}

void UpdateDynamicBonesJob::CollideAll(Vector3& pos, float r) {
    for (const DynamicBoneSphereColliderJob& c : sphereCollider.AsSpan())
        c.Collide(pos, r, ColliderMatrix(c));
}

void UpdateDynamicBonesJob::UpdateParticles1() {
    ViewOf(*this).UpdateParticles1(rootData);
}

void UpdateDynamicBonesJob::UpdateParticles2() {
    ViewOf(*this).UpdateParticles2(rootData, [this](Vector3& pos, float r) { CollideAll(pos, r); });
}

void UpdateDynamicBonesJob::SkipUpdateParticles() {
    ViewOf(*this).SkipUpdateParticles(rootData);
}
void UpdateDynamicBonesJob::finalTransforms() {
    ViewOf(*this).FinalTransforms();
}

// --- the chain ---------------------------------------------------------------------------

void DynamicBoneSettings::Start() {
    SetupParticles();
    // A chain without a root has nothing to simulate; keeping it out of the manager's list
    // also keeps a destroyed one from being left there.
    if (!hasJobState()) return;
    DynamicBoneManager* manager = DynamicBoneManager::GetInstance();
    manager->Add2DynamicBoneList(this);
    m_manager = manager;
}

// The arrays are made before UpdateParameters, because InitJobStruct does nothing until
// m_particleData exists. Without a root this returns with no arrays made, which is how Start knows
// to leave the chain out.
void DynamicBoneSettings::SetupParticles() {
    if (!BuildParticles()) return;
    const int n = static_cast<int>(m_Particles.size());
    m_accumulateTime = NativeArray<float>(1, Allocator::Persistent);
    m_particleData = NativeArray<ParticleData>(n);
    m_particleUpdate = NativeArray<ParticleUpdate>(n);
    m_particleWrite = NativeArray<ParticleWrite>(n);
    m_worldMatrix.assign(static_cast<std::size_t>(n), Matrix4x4::identity());
    m_worldRotation.assign(static_cast<std::size_t>(n), Quaternion::identity());
    m_worldScale.assign(static_cast<std::size_t>(n), Vector3::one());
    // Empty entries cannot be read; they are left out.
    m_usedColliders.clear();
    for (const auto& c : m_Colliders)
        if (c) m_usedColliders.push_back(c);
    m_sphereCollider = NativeArray<DynamicBoneSphereColliderJob>(static_cast<int>(m_usedColliders.size()));
    m_placedCollider = NativeArray<PlacedCollider>(static_cast<int>(m_usedColliders.size()));
    m_particleRest = NativeArray<ParticleRest>(n);
    // Has to come before the lines below: it works out m_LocalGravity and creates m_colliderMat,
    // both copied from here on.
    UpdateParameters();
    m_rootData.objectScale = m_ObjectScale;
    m_rootData.updateRate = m_UpdateRate;
    m_rootData.gravity = m_Gravity;
    m_rootData.localGravity = m_LocalGravity;
    m_rootData.force = m_Force;
    m_rootData.weight = m_Weight;
    // The job keeps its own handles to the arrays. Code that replaces an array must set the handle
    // again, as InitJobStruct does.
    m_job.accumulateTime = m_accumulateTime;
    m_job.particleWrite = m_particleWrite;
    m_job.particleData = m_particleData;
    m_job.particleUpdate = m_particleUpdate;
    m_job.sphereCollider = m_sphereCollider;
    m_job.colliderMat = m_colliderMat;
    m_job.particleRest = m_particleRest;
    m_job.placedCollider = m_placedCollider;
}

void DynamicBoneSettings::UpdateParameters() {
    if (!m_Root) return;
    ComputeParameters();
    InitJobStruct();
}

void DynamicBoneSettings::InitJobStruct() {
    if (!m_particleData.IsCreated()) return;
    // parent and matIndex are alternatives: -1 as matIndex makes ColliderMatrix use the particle's
    // pose, and an index from 0 up makes it use the captured matrix, leaving parent unread.
    auto record = [](const DynamicBoneCollider* c, int parent, int matIndex) {
        return DynamicBoneSphereColliderJob{{},          c->m_Direction, c->m_Center, c->m_Bound,
                                            c->m_Radius, c->m_Height,    parent,      matIndex};
    };
    // A collider destroyed since set-up has no settings left to read.
    std::erase_if(m_usedColliders, [](const auto& c) { return !c; });
    const int colliders = static_cast<int>(m_usedColliders.size());
    if (m_sphereCollider.Length() != colliders) {
        m_sphereCollider = NativeArray<DynamicBoneSphereColliderJob>(colliders);
        m_placedCollider = NativeArray<PlacedCollider>(colliders);
        m_job.sphereCollider = m_sphereCollider;
        m_job.placedCollider = m_placedCollider;
    }
    for (int i = 0; i < static_cast<int>(m_Particles.size()); ++i) {
        const Particle& p = m_Particles[static_cast<std::size_t>(i)];
        m_particleData[i] = {p.m_ParentIndex,
                             p.m_Inert,
                             p.m_Damping,
                             p.m_Stiffness,
                             p.m_Elasticity,
                             p.m_EndOffset,
                             p.m_Transform ? p.m_Transform->childCount() : 0,
                             p.m_Radius};
        m_particleWrite[i] = {p.m_Position, p.m_PrevPosition,
                              p.m_Transform ? p.m_Transform->rotation() : Quaternion{0, 0, 0, 0}};
        // A collider sitting on a bone of this chain is tied to that particle, so its pose follows
        // from the bone's captured one and it needs no matrix of its own.
        for (int j = 0; j < colliders; ++j)
            if (p.m_Transform && m_usedColliders[static_cast<std::size_t>(j)]->transform() == p.m_Transform)
                m_sphereCollider[j] = record(m_usedColliders[static_cast<std::size_t>(j)].Get(), i, -1);
    }
    colliderUpdateTransform.clear();
    for (int j = 0; j < colliders; ++j) {
        if (m_sphereCollider[j].m_Radius != 0) continue;
        const int matIndex = static_cast<int>(colliderUpdateTransform.size());
        colliderUpdateTransform.push_back(m_usedColliders[static_cast<std::size_t>(j)]->transform());
        m_sphereCollider[j] = record(m_usedColliders[static_cast<std::size_t>(j)].Get(), 0, matIndex);
    }
    m_colliderMat = NativeArray<Matrix4x4>(static_cast<int>(colliderUpdateTransform.size()));
    m_job.colliderMat = m_colliderMat;
}

// Undoes the last simulated pose before the next one is captured, so a bone no animation writes
// does not drift further each frame. AnimatePhysics chains do this in FixedUpdate instead; each
// mode uses just one of the two.
void DynamicBoneSettings::Update() {
    if (m_UpdateMode != UpdateMode::AnimatePhysics && Simulating()) InitTransforms();
}

void DynamicBoneSettings::FixedUpdate() {
    if (m_UpdateMode == UpdateMode::AnimatePhysics && Simulating()) InitTransforms();
}

// Returns the time step, or -1 when the chain should be skipped. Zero is a valid step, so
// ScheduleChain tests for less than zero. The distance check comes first so that this frame's
// answer counts; it may also reset the particles, which has to happen before the job is scheduled.
float DynamicBoneSettings::NeedUpdate() {
    if (m_DistantDisable) CheckDistance();
    if (m_Weight <= 0 || (m_DistantDisable && m_DistantDisabled)) return -1;
    return m_UpdateMode == UpdateMode::UnscaledTime ? OrlaxEngine::Time::unscaledDeltaTime()
                                                    : OrlaxEngine::Time::deltaTime();
}

// World poses down the chain from the parent's, computed as the transforms compute them (the
// parent's matrix times the local one), so a chain costs one pass instead of a walk to the top
// per bone and value.
bool DynamicBoneSettings::ChainedToParent(int i) const {
    // Needs a particle with a bone. False for the root, and for a bone that has been moved under
    // another parent since the list was built.
    const Particle& p = m_Particles[static_cast<std::size_t>(i)];
    return p.m_ParentIndex >= 0 &&
           p.m_Transform->parent() == m_Particles[static_cast<std::size_t>(p.m_ParentIndex)].m_Transform;
}

bool DynamicBoneSettings::HasChildParticle(int i) const {
    // Depth-first order puts a first child right after its parent. With parent indices -1, 0, 1,
    // 0, particle 1 has a child at 2, while particle 2 has none because entry 3 names 0.
    const auto next = static_cast<std::size_t>(i) + 1;
    return next < m_Particles.size() && m_Particles[next].m_ParentIndex == i;
}

// Reads the pose above the root once, for the root and for whatever else hangs from the same
// parent. Needs at least one particle; with no parent m_above is null and the transforms' own
// world values are used.
void DynamicBoneSettings::StoreAbovePose() {
    m_above = m_Particles[0].m_Transform->parent();
    if (!m_above) return;
    m_aboveMatrix = m_above->localToWorldMatrix();
    m_aboveRotation = m_above->rotation();
    m_aboveScale = m_above->lossyScale();
}

// The parent's stored pose must already be current, so callers go through the list in order.
void DynamicBoneSettings::StoreWorldPose(int i) {
    Transform* t = m_Particles[static_cast<std::size_t>(i)].m_Transform;
    const auto k = static_cast<std::size_t>(i);
    const Matrix4x4 local = PoseMath::TRS(t->localPosition(), t->localRotation(), t->localScale());
    if (ChainedToParent(i)) {
        const auto pk = static_cast<std::size_t>(m_Particles[k].m_ParentIndex);
        m_worldMatrix[k] = PoseMath::Multiply(m_worldMatrix[pk], local);
        m_worldRotation[k] = PoseMath::Normalize(m_worldRotation[pk] * t->localRotation());
        m_worldScale[k] = Vector3::Scale(m_worldScale[pk], t->localScale());
    } else if (m_above && t->parent() == m_above) {
        m_worldMatrix[k] = PoseMath::Multiply(m_aboveMatrix, local);
        m_worldRotation[k] = PoseMath::Normalize(m_aboveRotation * t->localRotation());
        m_worldScale[k] = Vector3::Scale(m_aboveScale, t->localScale());
    } else {
        m_worldMatrix[k] = t->localToWorldMatrix();
        m_worldRotation[k] = t->rotation();
        m_worldScale[k] = t->lossyScale();
    }
}

void DynamicBoneSettings::SetupFrameStruct() {
    StoreAbovePose();
    Transform* self = transform();
    // The matrix's translation is the point the transform's position() gives.
    const Vector3 pos = self == m_above ? m_aboveMatrix.GetPosition() : self->position();
    // How far the object moved since the last capture: from x = 1 to x = 1.5 gives 0.5. A reset
    // also moves the previous position up, so a jump made before it does not count as movement.
    m_rootData.objectMove = pos - m_ObjectPrevPosition;
    m_ObjectPrevPosition = pos;
    for (int i = 0; i < static_cast<int>(m_Particles.size()); ++i) {
        const Particle& p = m_Particles[static_cast<std::size_t>(i)];
        if (!p.m_Transform) continue;
        StoreWorldPose(i);
        const auto k = static_cast<std::size_t>(i);
        m_particleUpdate[i] = {m_worldMatrix[k].GetPosition(), m_worldRotation[k], m_worldScale[k]};
    }
    for (int k = 0; k < static_cast<int>(colliderUpdateTransform.size()); ++k) {
        Transform* c = colliderUpdateTransform[static_cast<std::size_t>(k)].Get();
        if (!c) continue;  // destroyed: the collider stays where it was last seen
        m_colliderMat[k] =
            m_above && c->parent() == m_above
                ? PoseMath::Multiply(m_aboveMatrix,
                                     PoseMath::TRS(c->localPosition(), c->localRotation(), c->localScale()))
                : c->localToWorldMatrix();
    }
}

void DynamicBoneSettings::ApplyParticlesToTransforms() {
    const int n = static_cast<int>(m_Particles.size());
    // A single particle has no direction to turn its bone by; it keeps its animated pose.
    if (n < 2) return;
    // A write record's rotation the step never turned is the one of set-up: writing it would
    // hold the bone there against the animation.
    const auto data = m_particleData.AsSpan();
    Transform* root = m_Particles[0].m_Transform;
    if (detail::RotationSimulated(data, 0)) {
        // What SetRotation works out, with the parent's rotation read at capture.
        if (m_above && root->parent() == m_above)
            root->SetLocalRotation(Quaternion::Inverse(m_aboveRotation) *
                                   PoseMath::Normalize(m_particleWrite[0].rotation));
        else
            root->SetRotation(m_particleWrite[0].rotation);
    }
    // The root may have turned just now, so its pose is stored again: the children's local values
    // below must be measured from where it is now, not from the captured pose.
    StoreWorldPose(0);
    for (int i = 1; i < n; ++i) {
        Transform* t = m_Particles[static_cast<std::size_t>(i)].m_Transform;
        if (!t) continue;
        const bool turn = i != n - 1 && detail::RotationSimulated(data, i);
        if (!ChainedToParent(i)) {
            if (turn)
                t->SetPositionAndRotation(m_particleWrite[i].position, m_particleWrite[i].rotation);
            else
                t->SetPosition(m_particleWrite[i].position);
            if (HasChildParticle(i)) StoreWorldPose(i);
            continue;
        }
        // The parent's world pose is a rotation and a scale: undoing them needs no general
        // inverse of its matrix.
        const auto pk = static_cast<std::size_t>(m_Particles[static_cast<std::size_t>(i)].m_ParentIndex);
        // Takes the particle's position into the parent's space: subtract the parent's position,
        // undo its rotation, then divide by its scale. With an unturned parent at x = 10 and scale
        // 2, a particle at x = 14 gives d = 4 and a local x of 2.
        const Vector3 d = Quaternion::Inverse(m_worldRotation[pk]) *
                          (m_particleWrite[i].position - m_worldMatrix[pk].GetPosition());
        const Vector3 s = m_worldScale[pk];
        t->SetLocalPosition({d.x / s.x, d.y / s.y, d.z / s.z});
        if (turn)
            t->SetLocalRotation(Quaternion::Inverse(m_worldRotation[pk]) *
                                PoseMath::Normalize(m_particleWrite[i].rotation));
        // Stored after both setters so that children see the final pose; a bone with no child
        // particle is skipped because nothing would read it.
        if (HasChildParticle(i)) StoreWorldPose(i);
    }
}

void DynamicBoneSettings::OnParticlesReset() {
    // The job steps from its own records; without this the chain whips back from where it was.
    if (!hasJobState()) return;
    for (int i = 0; i < m_particleWrite.Length(); ++i) {
        const Particle& p = m_Particles[static_cast<std::size_t>(i)];
        m_particleWrite[i].position = p.m_Position;
        m_particleWrite[i].prevPosition = p.m_PrevPosition;
    }
}

void DynamicBoneSettings::OnDestroy() {
    // Off the list first, so the manager cannot schedule a chain whose arrays are gone.
    if (DynamicBoneManager* manager = m_manager.Get()) manager->RemoveDynamicBone(this);
    if (!hasJobState()) return;
    m_accumulateTime.Dispose();
    m_particleData.Dispose();
    m_particleUpdate.Dispose();
    m_particleWrite.Dispose();
    m_sphereCollider.Dispose();
    m_colliderMat.Dispose();
    m_particleRest.Dispose();
    m_placedCollider.Dispose();
    m_job = {};
}

// --- scheduling --------------------------------------------------------------------------

DynamicBoneJobScheduler::DynamicBoneJobScheduler(OrlaxEngine::JobSystem* jobs, int chainsPerClaim)
    : m_jobs(jobs), m_chainsPerClaim(std::max(1, chainsPerClaim)) {
    constexpr int capacity = DynamicBoneManager::kBatchLimit + 1;
    for (Batch* b : {&m_queued, &m_batches[0], &m_batches[1], &m_batches[2]}) {
        b->jobs.reserve(capacity);
        b->chains.reserve(capacity);
        b->done = std::make_unique<std::atomic<bool>[]>(capacity);
        b->helpers.reserve(8);
    }
}

DynamicBoneJobScheduler::~DynamicBoneJobScheduler() {
    for (Batch& b : m_batches) {
        if (b.live) Retire(b);
        // Helpers still queued hold this scheduler; they find their batch shut.
        for (const JobHandle& h : b.helpers) h.Complete();
    }
}

OrlaxEngine::JobSystem& DynamicBoneJobScheduler::jobs() {
    return m_jobs ? *m_jobs : OrlaxEngine::JobSystem::Default();
}

// Only queues the job; nothing runs until ScheduleBatchedJobs. The handle is empty, so waiting
// goes by chain index through Complete. Indices must come in rising order, because Complete takes
// m_first to m_last as the queued range. The job pointer has to stay valid until the chain is
// completed.
JobHandle DynamicBoneJobScheduler::Schedule(UpdateDynamicBonesJob* job, int chainIndex) {
    if (m_queued.jobs.empty()) m_first = chainIndex;
    m_last = chainIndex;
    m_queued.jobs.push_back(job);
    m_queued.chains.push_back(chainIndex);
    return {};
}

DynamicBoneJobScheduler::Batch& DynamicBoneJobScheduler::FreeBatch() {
    for (Batch& b : m_batches)
        if (!b.live) return b;
    // Not reached by the manager, which keeps at most two batches out.
    Retire(m_batches[0]);
    return m_batches[0];
}

namespace {
// A chain takes microseconds: spin for it rather than give the core away, unless it is long.
void Pause(int& spins) {
    // Gives 4095 short pauses, then one yield and a fresh count. The caller keeps the counter, so
    // it carries on across its waits.
    if (++spins < 4096) {
        OrlaxEngine::SpinPause();
        return;
    }
    spins = 0;
    std::this_thread::yield();
}
}  // namespace

bool DynamicBoneJobScheduler::RunNext(Batch& b) const {
    const int count = static_cast<int>(b.jobs.size());
    // Claims a run of chains. With 10 chains and 4 per claim, callers get 0, 4 and 8, and the last
    // runs just 8 and 9; the next gets 12 and leaves. Relaxed order is enough, as the counter only
    // divides the work.
    const int from = b.next.fetch_add(m_chainsPerClaim, std::memory_order_relaxed);
    if (from >= count) return false;
    for (int k = from; k < std::min(count, from + m_chainsPerClaim); ++k) {
        b.jobs[static_cast<std::size_t>(k)]->Execute();
        // Pairs with the acquire loads in Complete and Retire: a thread that sees true also sees
        // what the job wrote.
        b.done[static_cast<std::size_t>(k)].store(true, std::memory_order_release);
    }
    return true;
}

void DynamicBoneJobScheduler::Help(Batch& b) const {
    // Bit 0 of the gate means open and each helper inside adds 2, so 5 is open with two inside.
    // Testing and adding in one exchange keeps a helper from slipping in after Retire has shut the
    // gate. One that arrives after the batch has opened again joins the new work.
    int gate = b.gate.load(std::memory_order_relaxed);
    do {
        if (!(gate & 1)) return;
    } while (
        !b.gate.compare_exchange_weak(gate, gate + 2, std::memory_order_acquire, std::memory_order_relaxed));
    while (RunNext(b)) {
    }
    // Release, so that Retire's acquire sees the helper finished with the batch before its vectors
    // are reused.
    b.gate.fetch_sub(2, std::memory_order_release);
}

void DynamicBoneJobScheduler::Retire(Batch& b) {
    // Takes the unclaimed chains itself first, so it finishes even if no worker gets to this
    // batch.
    while (RunNext(b)) {
    }
    int spins = 0;
    for (std::size_t k = 0; k < b.jobs.size(); ++k)
        while (!b.done[k].load(std::memory_order_acquire)) Pause(spins);
    // Helpers inside are past their last chain; none enters once the gate is shut.
    b.gate.fetch_and(~1, std::memory_order_acq_rel);
    while (b.gate.load(std::memory_order_acquire) != 0) Pause(spins);
    b.live = false;
}

void DynamicBoneJobScheduler::ScheduleBatchedJobs() {
    if (!m_queued.jobs.empty()) {
        Batch& b = FreeBatch();
        b.jobs.swap(m_queued.jobs);
        b.chains.swap(m_queued.chains);
        m_queued.jobs.clear();
        m_queued.chains.clear();
        const int count = static_cast<int>(b.jobs.size());
        for (int k = 0; k < count; ++k)
            b.done[static_cast<std::size_t>(k)].store(false, std::memory_order_relaxed);
        b.next.store(0, std::memory_order_relaxed);
        b.completed = 0;
        b.live = true;
        // Opened last: the release makes the jobs, the cleared flags and the counter visible to a
        // helper that enters.
        b.gate.fetch_or(1, std::memory_order_release);
        // The thread completing the batch takes its share too: one claim fewer goes out.
        const int claims = (count + m_chainsPerClaim - 1) / m_chainsPerClaim;
        // Claims are rounded up: 10 chains at 4 per claim make 3, so at most 2 helpers. A single
        // claim or no workers gives none, and the completing thread then runs it all.
        const int helpers = std::min(jobs().workerCount(), claims - 1);
        if (helpers > 0) {
            std::erase_if(b.helpers, [](const JobHandle& h) { return h.IsCompleted(); });
            Batch* batch = &b;
            b.helpers.push_back(
                jobs().ScheduleBatches(helpers, 1, [this, batch](int, int) { Help(*batch); }));
        }
    }
    jobs().ScheduleBatchedJobs();
}

void DynamicBoneJobScheduler::Complete(const JobHandle& handle, int chainIndex) {
    handle.Complete();
    if (!m_queued.jobs.empty() && chainIndex >= m_first && chainIndex <= m_last) ScheduleBatchedJobs();
    for (Batch& b : m_batches) {
        if (!b.live) continue;
        // Chains are completed in the order they were scheduled: the next one is the usual hit.
        const auto next = b.chains.begin() + b.completed;
        const auto at = next != b.chains.end() && *next == chainIndex
                            ? next
                            : std::find(b.chains.begin(), b.chains.end(), chainIndex);
        if (at == b.chains.end()) continue;
        const auto k = static_cast<std::size_t>(at - b.chains.begin());
        int spins = 0;
        // Works instead of waiting: claims are handed out in order, so this thread may run other
        // chains until chain k is finished.
        while (!b.done[k].load(std::memory_order_acquire))
            if (!RunNext(b)) Pause(spins);  // a worker is on it
        // Counts calls, so each chain must be completed exactly once; the last one makes the batch
        // free for use again.
        if (++b.completed == static_cast<int>(b.chains.size())) Retire(b);
    }
}

// --- the manager -------------------------------------------------------------------------

DynamicBoneManager::DynamicBoneManager() {
    for (auto* handles : {&jobHandlesA, &jobHandlesB}) handles->reserve(kBatchLimit + 1);
    for (auto* indices : {&changedNodeIndexA, &changedNodeIndexB}) indices->reserve(kBatchLimit + 1);
}

void DynamicBoneManager::SetScheduler(DynamicBoneJobScheduler* scheduler) {
    m_scheduler = scheduler ? scheduler : &m_defaultScheduler;
}

void DynamicBoneManager::Add2DynamicBoneList(DynamicBoneSettings* chain) {
    // A chain listed twice would have its one job queued twice, and two threads could write the
    // same records.
    if (std::find(_dynamicBones.begin(), _dynamicBones.end(), chain) == _dynamicBones.end())
        _dynamicBones.push_back(chain);
}

void DynamicBoneManager::RemoveDynamicBone(DynamicBoneSettings* chain) {
    auto it = std::find(_dynamicBones.begin(), _dynamicBones.end(), chain);
    if (it != _dynamicBones.end()) _dynamicBones.erase(it);
}

bool DynamicBoneManager::ScheduleChain(int i, std::vector<JobHandle>& handles, std::vector<int>& indices) {
    DynamicBoneSettings* chain = _dynamicBones[static_cast<std::size_t>(i)];
    // A disabled chain has returned its bones to the rest pose; it is not simulated.
    if (!chain->isActiveAndEnabled() || !chain->hasJobState()) return false;
    const float dt = chain->NeedUpdate();
    if (dt < 0) return false;
    chain->SetupFrameStruct();
    // Taken by reference, since the scheduler keeps its address. Root data is copied after
    // SetupFrameStruct, which has just set this frame's object move.
    UpdateDynamicBonesJob& job = chain->frameJob();
    job.deltaTime = dt;
    job.rootData = chain->rootData();
    // Both lists grow together: entry k in each is the same chain. The index is a position in
    // _dynamicBones, so that list must not change until the chains are completed.
    indices.push_back(i);
    handles.push_back(m_scheduler->Schedule(&job, i));
    return true;
}

void DynamicBoneManager::CompleteAndWrite(std::vector<JobHandle>& handles, std::vector<int>& indices) {
    for (std::size_t k = 0; k < handles.size(); ++k) {
        m_scheduler->Complete(handles[k], indices[k]);
        _dynamicBones[static_cast<std::size_t>(indices[k])]->ApplyParticlesToTransforms();
    }
    handles.clear();
    indices.clear();
}

void DynamicBoneManager::BatchPartially() {
    // Two groups alternate: one runs while the next is captured. With a limit of 3 and ten chains,
    // 0 to 3 go out at i = 3; at i = 7 they are completed and 4 to 7 go out; 8 and 9 follow after
    // the loop.
    for (int i = 0; i < static_cast<int>(_dynamicBones.size()); ++i) {
        ScheduleChain(i, jobHandlesA, changedNodeIndexA);
        if (static_cast<int>(jobHandlesA.size()) > kBatchLimit) {
            CompleteAndWrite(jobHandlesB, changedNodeIndexB);
            m_scheduler->ScheduleBatchedJobs();
            jobHandlesA.swap(jobHandlesB);
            changedNodeIndexA.swap(changedNodeIndexB);
        }
    }
    m_scheduler->ScheduleBatchedJobs();
    CompleteAndWrite(jobHandlesA, changedNodeIndexA);
    CompleteAndWrite(jobHandlesB, changedNodeIndexB);
}

void DynamicBoneManager::ScheduleDynamicBoneJobs() {
    for (int i = 0; i < static_cast<int>(_dynamicBones.size()); ++i)
        ScheduleChain(i, jobHandlesA, changedNodeIndexA);
    m_scheduler->ScheduleBatchedJobs();
}

void DynamicBoneManager::CompleteDynamicBoneJobs() {
    for (std::size_t k = 0; k < jobHandlesA.size(); ++k)
        m_scheduler->Complete(jobHandlesA[k], changedNodeIndexA[k]);
    jobHandlesA.clear();
    changedNodeIndexA.clear();
    for (DynamicBoneSettings* chain : _dynamicBones)
        if (chain->hasJobState()) chain->ApplyParticlesToTransforms();
}

void DynamicBoneManager::BatchAll() {
    // Unlike BatchPartially, this captures the scheduled chains before writing back any of them,
    // so a chain hanging from another's bone is captured before that bone is moved.
    ScheduleDynamicBoneJobs();
    CompleteDynamicBoneJobs();
}

}  // namespace Orvane::DynamicBones
