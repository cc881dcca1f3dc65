#pragma once
// Dynamic bone chains simulated on worker jobs. Each chain captures its animated pose after the
// frame updates, one job per chain steps the Verlet particles on a worker, and the manager writes
// the result back to the bones on the main thread in the same frame. A job reads only what its
// chain captured before scheduling and writes only its chain's particle records; the main thread
// reads those after completing the job's handle.
#include <atomic>
#include <memory>
#include <vector>

#include "core/util/SingletonQuillet.h"
#include "engine/jobs/JobHandle.h"
#include "engine/jobs/JobSystem.h"
#include "engine/jobs/NativeArray.h"
#include "engine/maths/Matrix4x4.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Ref.h"
#include "graphics/DynamicBoneChain.h"

namespace Orvane::DynamicBones {

enum class Direction { X = 0, Y = 1, Z = 2 };
enum class Bound { Outside = 0, Inside = 1 };

// The sphere/capsule collider the chains collide with: a sphere when the height is at most
// twice the radius, else a capsule along its direction; placed by its transform.
class DynamicBoneCollider : public OrlaxEngine::Component {
public:
    Direction m_Direction = Direction::Y;
    OrlaxEngine::Vector3 m_Center;
    Bound m_Bound = Bound::Outside;
    float m_Radius = 0.5f;
    float m_Height = 0;
};

class DrawBones : public OrlaxEngine::Component {};

struct RootData {
    OrlaxEngine::Vector3 objectMove;
    float weight = 1, objectScale = 1, updateRate = 60;
    OrlaxEngine::Vector3 gravity, localGravity, force;
};

struct ParticleData {
    int parentIndex = -1;
    float inert = 0, damping = 0, stiffness = 0, elasticity = 0;
    OrlaxEngine::Vector3 endOffset;
    int childCount = 0;
    float radius = 0;
};

struct ParticleUpdate {
    OrlaxEngine::Vector3 oriPosition;
    OrlaxEngine::Quaternion oriRotation{0, 0, 0, 0};
    OrlaxEngine::Vector3 oriScale;
};

struct ParticleWrite {
    OrlaxEngine::Vector3 position, prevPosition;
    OrlaxEngine::Quaternion rotation{0, 0, 0, 0};
};

// Per frame, worked out once for all of the frame's steps: a particle's rest offset from its
// parent and rest length, and each collider's shape placed in world space.
struct ParticleRest {
    OrlaxEngine::Vector3 offset;
    float length = 0;
};

struct PlacedCollider {
    OrlaxEngine::Vector3 c0, c1;
    float radius = 0;
    bool capsule = false, inside = false;
};

// The four pushes of a particle by a sphere or capsule; both collider records share them.
struct ColliderPushes {
    static void OutsideSphere(OrlaxEngine::Vector3& p, float particleRadius,
                              OrlaxEngine::Vector3 sphereCenter, float sphereRadius);
    static void InsideSphere(OrlaxEngine::Vector3& p, float particleRadius, OrlaxEngine::Vector3 sphereCenter,
                             float sphereRadius);
    static void OutsideCapsule(OrlaxEngine::Vector3& p, float particleRadius, OrlaxEngine::Vector3 capsuleP0,
                               OrlaxEngine::Vector3 capsuleP1, float capsuleRadius);
    static void InsideCapsule(OrlaxEngine::Vector3& p, float particleRadius, OrlaxEngine::Vector3 capsuleP0,
                              OrlaxEngine::Vector3 capsuleP1, float capsuleRadius);
};

struct DynamicBoneSphereColliderJob : ColliderPushes {
    Direction m_Direction = Direction::X;
    OrlaxEngine::Vector3 m_Center;
    Bound m_Bound = Bound::Outside;
    float m_Radius = 0, m_Height = 0;
    int m_parentIndex = 0;
    int m_colliderMatIndex = -1;

    // The collider radius is used as stored; the matrix places and scales the shape's points.
    void Collide(OrlaxEngine::Vector3& particlePosition, float particleRadius,
                 const OrlaxEngine::Matrix4x4& m) const;
};

struct UpdateDynamicBonesJob {
    float deltaTime = 0;
    RootData rootData;
    OrlaxEngine::NativeArray<float> accumulateTime;
    OrlaxEngine::NativeArray<ParticleWrite> particleWrite;
    OrlaxEngine::NativeArray<ParticleData> particleData;
    OrlaxEngine::NativeArray<ParticleUpdate> particleUpdate;
    OrlaxEngine::NativeArray<DynamicBoneSphereColliderJob> sphereCollider;
    OrlaxEngine::NativeArray<OrlaxEngine::Matrix4x4> colliderMat;
    OrlaxEngine::Matrix4x4 mat_Transform;
    OrlaxEngine::NativeArray<ParticleRest> particleRest;
    OrlaxEngine::NativeArray<PlacedCollider> placedCollider;

    void Execute();
    void UpdateParticles1();
    void UpdateParticles2();
    void SkipUpdateParticles();
    void finalTransforms();

private:
    const OrlaxEngine::Matrix4x4& ColliderMatrix(const DynamicBoneSphereColliderJob& c);
    void CollideAll(OrlaxEngine::Vector3& pos, float r);
    void PlaceColliders();
};

class DynamicBoneManager;

class DynamicBoneSettings : public DynamicBoneChainBase {
public:
    std::vector<OrlaxEngine::Ref<DynamicBoneCollider>> m_Colliders;

    void SetupParticles();
    void UpdateParameters();
    void InitJobStruct();

    float NeedUpdate();
    void SetupFrameStruct();
    void ApplyParticlesToTransforms();
    bool hasJobState() const { return m_accumulateTime.IsCreated(); }

    // The job record scheduled for this frame; filled by the capture.
    UpdateDynamicBonesJob& frameJob() { return m_job; }
    const RootData& rootData() const { return m_rootData; }
    float accumulatedTime() const { return m_accumulateTime.IsCreated() ? m_accumulateTime[0] : 0; }
    const OrlaxEngine::NativeArray<ParticleWrite>& particleWrite() const { return m_particleWrite; }

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnWeightChanged(float w) override { m_rootData.weight = w; }
    void OnParticlesReset() override;

private:
    bool ChainedToParent(int i) const;
    // A particle's first child follows it in the list, so this tells whether any child needs
    // its world pose.
    bool HasChildParticle(int i) const;
    void StoreWorldPose(int i);
    void StoreAbovePose();

    std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>> colliderUpdateTransform;
    // World pose of each particle's bone this frame (capture and write-back scratch).
    std::vector<OrlaxEngine::Matrix4x4> m_worldMatrix;
    std::vector<OrlaxEngine::Quaternion> m_worldRotation;
    std::vector<OrlaxEngine::Vector3> m_worldScale;
    // The pose of the root bone's parent this frame: read once, as the transforms walk up to
    // the scene root for every value asked.
    OrlaxEngine::Transform* m_above = nullptr;
    OrlaxEngine::Matrix4x4 m_aboveMatrix;
    OrlaxEngine::Quaternion m_aboveRotation;
    OrlaxEngine::Vector3 m_aboveScale;
    OrlaxEngine::NativeArray<float> m_accumulateTime;
    RootData m_rootData;
    OrlaxEngine::NativeArray<ParticleData> m_particleData;
    OrlaxEngine::NativeArray<ParticleUpdate> m_particleUpdate;
    OrlaxEngine::NativeArray<ParticleWrite> m_particleWrite;
    OrlaxEngine::NativeArray<DynamicBoneSphereColliderJob> m_sphereCollider;
    OrlaxEngine::NativeArray<OrlaxEngine::Matrix4x4> m_colliderMat;
    OrlaxEngine::NativeArray<ParticleRest> m_particleRest;
    OrlaxEngine::NativeArray<PlacedCollider> m_placedCollider;
    std::vector<OrlaxEngine::Ref<DynamicBoneCollider>> m_usedColliders;  // the present entries, in list order
    UpdateDynamicBonesJob m_job;
    OrlaxEngine::Ref<DynamicBoneManager> m_manager;
};

// How the manager hands jobs to workers; tests and benchmarks put their own in. The jobs
// scheduled between two starts go out together: the workers and the thread completing them take
// the next chains from the batch's counter until none is left, so a chain is run by whoever is
// free first and the main thread never sleeps on a worker that has not woken yet. Completing a
// chain waits for that chain only, running others meanwhile.
class DynamicBoneJobScheduler {
public:
    explicit DynamicBoneJobScheduler(OrlaxEngine::JobSystem* jobs = nullptr, int chainsPerClaim = 1);
    virtual ~DynamicBoneJobScheduler();
    // The job record stays with its chain until the chain is completed; the handle returned is
    // complete, the work is found by chain index.
    virtual OrlaxEngine::JobHandle Schedule(UpdateDynamicBonesJob* job, int chainIndex);
    virtual void ScheduleBatchedJobs();
    virtual void Complete(const OrlaxEngine::JobHandle& handle, int chainIndex);

private:
    struct Batch {
        std::vector<UpdateDynamicBonesJob*> jobs;
        std::vector<int> chains;
        std::unique_ptr<std::atomic<bool>[]> done;
        std::atomic<int> next{0};
        // Bit 0: open to helpers; the rest counts the helpers inside. A worker that wakes after
        // its batch is retired finds it shut (or helps the next one there), so retiring never
        // waits for a worker to wake.
        std::atomic<int> gate{0};
        std::vector<OrlaxEngine::JobHandle> helpers;  // not yet seen complete
        int completed = 0;
        bool live = false;
    };
    OrlaxEngine::JobSystem& jobs();
    Batch& FreeBatch();
    void Retire(Batch& b);
    // Claims the next chains of b and runs them; false when none was left.
    bool RunNext(Batch& b) const;
    void Help(Batch& b) const;

    OrlaxEngine::JobSystem* m_jobs;
    int m_chainsPerClaim;
    Batch m_queued;  // scheduled, not yet started
    int m_first = 0, m_last = -1;
    Batch m_batches[3];
};

class DynamicBoneManager : public Framework::SingletonQuillet<DynamicBoneManager> {
public:
    // A batch is started once more than this many handles wait in A (at the 501st).
    static constexpr int kBatchLimit = 500;

    DynamicBoneManager();
    void Init() override {}
    void Final() override {}

    void Add2DynamicBoneList(DynamicBoneSettings* chain);
    void RemoveDynamicBone(DynamicBoneSettings* chain);
    void BatchPartially();
    void BatchAll();
    void ScheduleDynamicBoneJobs();
    void CompleteDynamicBoneJobs();

    const std::vector<DynamicBoneSettings*>& dynamicBones() const { return _dynamicBones; }
    // Null puts the default pool back.
    void SetScheduler(DynamicBoneJobScheduler* scheduler);

protected:
    void LateUpdate() override { BatchPartially(); }

private:
    // Captures and schedules chain i when it needs an update this frame.
    bool ScheduleChain(int i, std::vector<OrlaxEngine::JobHandle>& handles, std::vector<int>& indices);
    void CompleteAndWrite(std::vector<OrlaxEngine::JobHandle>& handles, std::vector<int>& indices);

    std::vector<DynamicBoneSettings*> _dynamicBones;
    std::vector<OrlaxEngine::JobHandle> jobHandlesA, jobHandlesB;
    std::vector<int> changedNodeIndexA, changedNodeIndexB;
    DynamicBoneJobScheduler m_defaultScheduler;
    DynamicBoneJobScheduler* m_scheduler = &m_defaultScheduler;
};

}  // namespace Orvane::DynamicBones
