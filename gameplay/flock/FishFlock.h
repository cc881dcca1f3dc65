#pragma once
// Schools of fish inside a swimming box. A controller owns ordered groups; each group's anchor
// wanders along a path (or follows a target) and every fish steers by collider avoidance,
// cohesion, alignment and separation within its priority, and flight from higher priorities.
// The pass runs in the controller's frame update, on one worker thread, or not at all.
//
// Sharing with the worker: each controller has one lock. The pass holds it for its whole run;
// every main-thread operation that touches what the pass reads or writes (records, anchors,
// neighbour distances, the group list, the collision areas, the frame step) takes it too. The
// public settings fields are main-thread values: the frame update copies the ones the pass needs
// under the lock, so a script may change them at any time.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/assets/Moldel.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "gameplay/flock/FlockThread.h"

namespace FishFlock {

enum class FishMovementAxis { XYZ = 0, XY = 1, XZ = 2 };
enum class FlockComputationMode { CPU = 0, CPU_AND_ONE_THREAD = 1, GPU = 2 };
enum class FlockRenderingMode { ZORVID = 0, INSTANCING = 1 };

struct FishData {
    OrlaxEngine::Vector3 position;
    OrlaxEngine::Vector3 velocity;
    float speed = 0;
    float rot_speed = 0;
    float speed_offset = 0;
    float scale = 0;
    bool isControlledByGroup = false;
    OrlaxEngine::Ref<OrlaxEngine::Transform> transform;

    OrlaxEngine::Vector3 rotFwd() const { return (position + velocity) - position; }
};

struct CollisionArea {
    OrlaxEngine::Vector3 position;  // minimum corner of a box, centre of a sphere
    OrlaxEngine::Vector3 size;      // box extent per axis; a sphere's radius in x
    int type = 0;                   // 0 box, 1 sphere
};

struct PredatorData {
    OrlaxEngine::Vector3 position;
    float radius = 0;
};

struct IntRange {
    int x = 0;
    int y = 0;
};

// Ends duration seconds of game time after Reset; a started counter has ended at once.
class SimpleCounter {
public:
    float duration = 0;
    float maxTime = 0;
    void Start(float seconds) {
        duration = seconds;
        maxTime = 0;
    }
    void Reset();
    bool Ended() const;
};

class FishFlockController;

class FishGroup : public OrlaxEngine::Component {
public:
    FishFlock::FishMovementAxis FishMovementAxis = FishFlock::FishMovementAxis::XYZ;
    bool debugDraw = true;
    bool isControllByController = true;
    bool isInsideBox = true;
    OrlaxEngine::Vector2 speed{2.58f, 6.58f};
    OrlaxEngine::Vector2 rotation{1.88f, 6.14f};
    int priority = 0;
    float spawnRadius = 2;
    float fleeRadius = 1;
    float neighbourDistance = 4;
    float neighbourDistanceRateSmoothRate = 10;
    bool followTarget = false;
    OrlaxEngine::Ref<OrlaxEngine::Transform> target;
    bool recalculatePoints = true;
    float groupAreaSpeed = 0.8f;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>> followTargets;
    std::vector<OrlaxEngine::Vector3> targetPositions;
    bool isIndexLoop = true;
    std::vector<OrlaxEngine::Vector3> prePositions;
    int currentTargetPosIndex = 0;
    IntRange targetPointsAmount{2, 5};

    ~FishGroup() override;

    FishFlockController* controller() const;
    // Throws std::invalid_argument without a controller.
    void Init(FishFlockController* controller);

    // Copies of the records, taken under the lock.
    std::vector<FishData> fishesData() const;
    // Replaces the records as a whole, under the lock; the fish objects are left as they are.
    void SetFishesData(std::vector<FishData> records);
    OrlaxEngine::Vector3 groupAnchor() const { return m_groupAnchor; }
    void SetGroupAnchor(OrlaxEngine::Vector3 at);
    float neighbourDistanceInUse() const { return m_neighbourDistance; }
    void SetNeighbourDistanceInUse(float d);

    void UpdateGroupAnchor();
    // More than 1024 random points is refused with an error; the path stays as it was.
    void GeneratePath(bool isResetIndex);
    OrlaxEngine::Vector3 RandomPos() const;
    void OnUpdate();
    void SetGroupPosition(OrlaxEngine::Vector3 at);

    FishData AddFish(const OrlaxEngine::Moldel* fishMoldel, float scale);
    // Adopts the object; the group's own object, or one it hangs below, gives an all-zero
    // record and adds nothing.
    FishData AddFish(OrlaxEngine::Transform* fishTransform, float scale);
    FishData CreateBehaviour(float scale) const;
    void ResetSpeed();
    void SetScale(int index, float scale);
    void SetScale(const OrlaxEngine::Transform* fishTransform, float scale);
    bool RemoveFish(int index);
    bool RemoveFish(const OrlaxEngine::Transform* fishTransform);
    int FindFishIndexByTransform(const OrlaxEngine::Transform* fishTransform) const;
    int GetFishDataIndexByTransform(const OrlaxEngine::Transform* fishTransform) const;
    int GetFishCount() const;
    void AddPrePosition(OrlaxEngine::Vector3 pos) { prePositions.push_back(pos); }
    OrlaxEngine::Vector3 CalculateCenterPoint() const;
    void UpdateFishDataByTransform(const FishData& fishData);

protected:
    void OnValidate() override { ResetSpeed(); }
    void OnDestroy() override;
    void OnDrawGizmos() override;

private:
    friend class FishFlockController;

    // What the pass reads of the settings, copied under the lock each frame.
    struct PassSettings {
        int priority = 0;
        float fleeRadius = 1;
        bool steered = true;
    };

    std::unique_lock<std::recursive_mutex> Guard() const;
    void CopyPassSettings();
    void UpdateGroupAnchorLocked();
    void OnUpdateLocked();
    FishData DrawRecord(float scale) const;
    int IndexOf(const OrlaxEngine::Transform* fishTransform) const;

    // The pass's working copy of the records' positions and headings, one array per component
    // so the neighbour scan reads four fish at a time; filled at the start of every pass and kept
    // in step with the records it writes.
    struct PassArrays {
        std::vector<float> px, py, pz, vx, vy, vz;
        void Fill(const std::vector<FishData>& records);
        void Store(int index, OrlaxEngine::Vector3 position, OrlaxEngine::Vector3 velocity);
    };

    OrlaxEngine::Ref<FishFlockController> m_controller;
    std::vector<FishData> m_fishesData;
    PassArrays m_passArrays;
    OrlaxEngine::Vector3 m_groupAnchor;
    float m_neighbourDistance = 0.00001f;
    PassSettings m_pass;
};

class FishFlockController : public OrlaxEngine::Component {
public:
    float swimmingAreaWidth = 25;
    float swimmingAreaHeight = 20;
    float swimmingAreaDepth = 25;
    bool debugDraw = true;
    FishFlock::FishMovementAxis FishMovementAxis = FishFlock::FishMovementAxis::XYZ;
    FlockComputationMode computationMode = FlockComputationMode::CPU;
    FlockRenderingMode renderingMode = FlockRenderingMode::ZORVID;
    OrlaxEngine::Vector2 rotation{1.88f, 6.14f};
    int lookAheadSteps = 3;
    float force = 20;
    float colliderSizeOffset = 0;
    // Box and sphere colliders; a destroyed one reads as absent. Replacing the list takes effect
    // at the next refresh.
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Collider>> colliders;
    bool updateAtRuntime = true;
    OrlaxEngine::Vector3 volumeSize;

    FishFlockController();
    ~FishFlockController() override;

    void AddFishGroup(FishGroup* fishGroup);
    void RemoveFishGroup(FishGroup* fishGroup);
    const std::vector<FishGroup*>& fishGroups() const { return m_fishGroups; }
    void AddCollider(OrlaxEngine::Collider* collider);
    void RemoveCollider(OrlaxEngine::Collider* collider);
    void UpdateCollisionData();
    void CreateCollisionData();
    void InitializeFishes();
    void ClearAll();

    std::vector<CollisionArea> collisionData() const;
    int collisionDataLength() const;
    float orlaxDeltaTime() const { return m_deltaTime; }
    const std::shared_ptr<ThreadProcess>& threadProcess() const { return m_threadProcess; }
    // Completed passes (either thread), for whoever waits on the worker.
    long long passCount() const { return m_passes.load(); }

    // One pass under the lock; a failure ends it and is logged as two lines.
    void RunPass();

    static OrlaxEngine::Vector3 Flee(const FishData& data, OrlaxEngine::Vector3 positionToEvade);
    // In the header: the neighbour scan calls it for every neighbour.
    static OrlaxEngine::Vector3 GetSeparationVector(OrlaxEngine::Vector3 diff, float len,
                                                    float neighbourDistance) {
        if (len <= 0) return {};  // coincident fish push in no particular direction
        return diff * std::clamp(1 - len / neighbourDistance, 0.0f, 1.0f) / len;
    }
    static float VecMag(OrlaxEngine::Vector3 v) { return v.magnitude(); }

    // The swimming box's corners around the controller's world position.
    OrlaxEngine::Vector3 BoxMin() const;
    OrlaxEngine::Vector3 BoxMax() const;

    // The task's wait limit for controllers created from now on (tests slow it down).
    static inline std::chrono::milliseconds workerWaitLimit = ThreadProcess::DefaultWaitLimit;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnDrawGizmos() override;

    // The flock pass; the caller holds the lock.
    virtual void ComputeFlockBehaviours();

private:
    friend class FishGroup;

    struct PassSettings {
        FishFlock::FishMovementAxis axis = FishFlock::FishMovementAxis::XYZ;
        int lookAheadSteps = 3;
        float force = 20;
    };

    void UpdateCollisionDataLocked();
    void CreateCollisionDataLocked();
    void CopyPassSettings();
    void EndWorker();

    mutable std::recursive_mutex m_lock;
    std::vector<FishGroup*> m_fishGroups;
    std::vector<CollisionArea> m_collisionData;
    int m_collisionDataLength = 0;
    SimpleCounter m_refreshCollisionCounter;
    float m_deltaTime = 0;
    float m_scanNeighbourDistance = 4;
    std::vector<int> m_highPriorityIndexList;
    PassSettings m_pass;
    std::shared_ptr<ThreadProcess> m_threadProcess;
    std::atomic<long long> m_passes{0};
};

// Fills its object's group with copies of a fish template at start.
class FishGroupController : public OrlaxEngine::Component {
public:
    std::shared_ptr<const OrlaxEngine::Moldel> fishMoldel;
    int initNum = 0;
    std::string animState = "idle2";
    OrlaxEngine::Vector2 scale{0.5f, 1.0f};
    OrlaxEngine::Ref<FishGroup> fishGroup;
    OrlaxEngine::Ref<FishFlockController> controller;

    void ResetFish();

protected:
    void Start() override;
    void OnValidate() override { ResetFish(); }

private:
    void PlayAnimState(OrlaxEngine::Transform* fish) const;
};

// Stores its world position each frame.
class FlockPredator : public OrlaxEngine::Component {
public:
    float fleeRadius = 10;
    bool drawGizmos = true;
    OrlaxEngine::Vector3 Position() const { return m_position; }

protected:
    void Update() override;
    void OnDrawGizmos() override;

private:
    OrlaxEngine::Vector3 m_position;
};

}  // namespace FishFlock
