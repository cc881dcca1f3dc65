/*
 * Steers schools of fish by cohesion, alignment, separation, collider avoidance and flight from
 * groups of higher priority. Each frame the controller's Update refreshes its inputs, moves the
 * group anchors and brings records and transforms in line; the steering pass runs inside Update in
 * CPU mode, or on a worker in the one-thread mode. The controller's m_lock guards records,
 * anchors, volumes and the group list, and groups borrow it through Guard. Methods ending in
 * Locked expect it to be held already. The pass reads settings copied under that lock, and a group
 * needs Init before it can be steered.
 */
#include "gameplay/flock/FishFlock.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/animation/Animator.h"
#include "engine/maths/Random.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/rendering/Gizmos.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

namespace FishFlock {

using namespace OrlaxEngine;

namespace {

constexpr float RefreshSeconds = 0.3f;
constexpr int NeighbourCap = 10;  // the anchor and nine fish
constexpr int MaxRandomPathPoints = 1024;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Flattens onto a plane through the world origin, not through the controller: in XY mode a fish at
// z 7 is steered at z 0. Other modes pass the vector unchanged.
Vector3 Restrict(Vector3 v, FishMovementAxis axis) {
    if (axis == FishMovementAxis::XY) v.z = 0;
    if (axis == FishMovementAxis::XZ) v.y = 0;
    return v;
}

// The area's position is its lowest corner: position 2 with size 4 covers 2 to 6, both ends
// included.
bool InsideBox(Vector3 l, const CollisionArea& a) {
    for (int i = 0; i < 3; ++i)
        if (l[i] < a.position[i] || l[i] > a.position[i] + a.size[i]) return false;
    return true;
}

}  // namespace

void SimpleCounter::Reset() {
    maxTime = Time::time() + duration;
}
bool SimpleCounter::Ended() const {
    return Time::time() > maxTime;
}

// ---- FishGroup ----

FishFlockController* FishGroup::controller() const {
    return m_controller.Get();
}

// The mutex is recursive, so a guarded method may call another one, as OnDrawGizmos does with
// CalculateCenterPoint. With no controller the returned lock owns nothing.
std::unique_lock<std::recursive_mutex> FishGroup::Guard() const {
    if (FishFlockController* c = m_controller.Get()) return std::unique_lock(c->m_lock);
    return {};
}

void FishGroup::Init(FishFlockController* owner) {
    if (!owner) throw std::invalid_argument("FishGroup.Init: no controller");
    FishFlockController* previous = m_controller.Get();
    if (previous && previous != owner) previous->RemoveFishGroup(this);  // one lock guards a group
    // Set before Guard, which locks through this field; the writes below must be under the new
    // owner's lock.
    m_controller = owner;
    auto lock = Guard();
    m_groupAnchor = owner->transform()->position();
    FishMovementAxis = owner->FishMovementAxis;
    // Starts close to zero and moves toward neighbourDistance in OnUpdateLocked, so a fresh school
    // begins by heading for its anchor and takes in neighbours gradually.
    m_neighbourDistance = 0.00001f;
    CopyPassSettings();
    if (followTarget) {
        if (Transform* t = target.Get()) m_groupAnchor = t->position();
    } else {
        GeneratePath(true);
        // The anchor starts on point 0, so the first update finds distance 0, below 1, and moves
        // on to point 1 when there is one.
        if (!targetPositions.empty()) m_groupAnchor = targetPositions.front();
    }
}

std::vector<FishData> FishGroup::fishesData() const {
    auto lock = Guard();
    return m_fishesData;
}

void FishGroup::SetFishesData(std::vector<FishData> records) {
    auto lock = Guard();
    m_fishesData = std::move(records);
}

void FishGroup::SetGroupAnchor(Vector3 at) {
    auto lock = Guard();
    m_groupAnchor = at;
}

void FishGroup::SetNeighbourDistanceInUse(float d) {
    auto lock = Guard();
    m_neighbourDistance = d;
}

// The pass reads this snapshot instead of the public fields, which can be written without the lock
// while the worker runs.
void FishGroup::CopyPassSettings() {
    m_pass = {priority, fleeRadius, isControllByController};
}

void FishGroup::UpdateGroupAnchor() {
    auto lock = Guard();
    UpdateGroupAnchorLocked();
}

// Needs the controller's lock. The candidate starts as the controller's position and stays so when
// there is neither a path nor a living target; a path or target instead pulls the anchor on from
// where it is.
void FishGroup::UpdateGroupAnchorLocked() {
    FishFlockController* c = m_controller.Get();
    if (!c) return;
    CopyPassSettings();
    const float dt = Time::deltaTime();
    Vector3 candidate = c->transform()->position();
    if (!followTarget && !targetPositions.empty()) {
        int n = static_cast<int>(targetPositions.size());
        // A path the scripts shortened must not send the index past its end.
        currentTargetPosIndex = std::clamp(currentTargetPosIndex, 0, n - 1);
        if (Vector3::Distance(m_groupAnchor, targetPositions[currentTargetPosIndex]) < 1) {
            // At the end of the path new points win over looping. With 3 points, reaching index 2
            // gives 3: a rebuilt path restarts at 0, a looping one returns to 0, otherwise the
            // anchor stays at 2.
            if (++currentTargetPosIndex >= n) {
                if (recalculatePoints) {
                    GeneratePath(true);
                    currentTargetPosIndex = 0;
                } else {
                    currentTargetPosIndex = isIndexLoop ? 0 : n - 1;
                }
            }
        }
        // Asked again because GeneratePath can leave the path empty, for instance when the listed
        // targets are all gone.
        if (!targetPositions.empty()) {
            Vector3 to =
                targetPositions[std::min<std::size_t>(currentTargetPosIndex, targetPositions.size() - 1)];
            // Covers a share of the remaining distance, so the anchor slows as it nears the point:
            // groupAreaSpeed 0.5 with a dt of 0.02 moves it 1 percent of the way.
            candidate = m_groupAnchor + (to - m_groupAnchor) * (dt * groupAreaSpeed);
        }
    } else if (followTarget && target) {
        candidate = m_groupAnchor + (target->position() - m_groupAnchor) * (dt * groupAreaSpeed);
    }
    if (isInsideBox) candidate = Vector3::Max(c->BoxMin(), Vector3::Min(c->BoxMax(), candidate));
    m_groupAnchor = candidate;
}

// Sources in order: the living followTargets, then prePositions, then random points in the
// swimming box. Positions of followTargets are read at this moment, so their later movement is not
// seen until the next call.
void FishGroup::GeneratePath(bool isResetIndex) {
    if (!followTargets.empty()) {
        targetPositions.clear();
        // A target destroyed since it was listed has no position left to swim to.
        for (auto& t : followTargets)
            if (Transform* alive = t.Get()) targetPositions.push_back(alive->position());
    } else if (!prePositions.empty()) {
        targetPositions = prePositions;
    } else {
        const int n = Random::Range(targetPointsAmount.x, targetPointsAmount.y);
        if (n > MaxRandomPathPoints) {
            // No school needs such a path and building it could exhaust memory: keep the old one.
            Debug::LogError("FishGroup.GeneratePath: " + std::to_string(n) +
                            " random path points asked, at most " + std::to_string(MaxRandomPathPoints));
        } else {
            targetPositions.clear();
            for (int i = 0; i < n; ++i) targetPositions.push_back(RandomPos());
        }
    }
    int last = std::max(0, static_cast<int>(targetPositions.size()) - 1);
    currentTargetPosIndex = isResetIndex ? 0 : std::clamp(currentTargetPosIndex, 0, last);
}

Vector3 FishGroup::RandomPos() const {
    FishFlockController* c = m_controller.Get();
    if (!c) return {};
    Vector3 lo = c->BoxMin(), hi = c->BoxMax();
    float x = Random::Range(lo.x, hi.x);
    float y = Random::Range(lo.y, hi.y);
    float z = Random::Range(lo.z, hi.z);
    return {x, y, z};
}

void FishGroup::OnUpdate() {
    auto lock = Guard();
    OnUpdateLocked();
}

// Data flows in one of two directions per fish. A steered fish takes its pose from the record; any
// other one writes its transform into the record, so that steered fish can still flock with it or
// flee from it.
void FishGroup::OnUpdateLocked() {
    for (FishData& f : m_fishesData) {
        Transform* t = f.transform.Get();
        if (!t) continue;  // its object is gone; the record stays as it is
        if (isControllByController && f.isControlledByGroup) {
            t->SetPosition(f.position);
            Vector3 fwd = f.rotFwd();
            if (fwd.sqrMagnitude() >= 1e-10f) t->SetRotation(Quaternion::LookRotation(fwd, Vector3::up()));
        } else {
            f.position = t->position();
            f.velocity = t->forward();
        }
    }
    if (m_neighbourDistance != neighbourDistance) {
        float s = Time::smoothDeltaTime();
        // The rate itself eases toward 1. With a rate of 5 and s of 0.02 a frame closes 0.4
        // percent of the gap; once the rate is near 1 it closes about 2 percent.
        m_neighbourDistance +=
            (neighbourDistance - m_neighbourDistance) * Clamp01(s / neighbourDistanceRateSmoothRate);
        neighbourDistanceRateSmoothRate += (1 - neighbourDistanceRateSmoothRate) * Clamp01(s);
    }
}

void FishGroup::SetGroupPosition(Vector3 at) {
    auto lock = Guard();
    m_groupAnchor = at;
    // Just the records move here. The next OnUpdate carries steered fish to their new places,
    // while for others it overwrites the record from the transform.
    for (FishData& f : m_fishesData) f.position = at + Random::insideUnitSphere() * spawnRadius;
}

FishData FishGroup::AddFish(const Moldel* fishMoldel, float scale) {
    if (!fishMoldel) return {};
    Zorvid* copy = fishMoldel->Instantiate(transform());
    if (!copy) return {};
    return AddFish(copy->transform(), scale);
}

// Reads the anchor, so the caller holds the lock. The record has no transform and is not in the
// group yet; AddFish completes it, CreateBehaviour hands it out as it is.
FishData FishGroup::DrawRecord(float scale) const {
    FishData f;
    f.position = Restrict(m_groupAnchor + Random::insideUnitSphere() * spawnRadius, FishMovementAxis);
    FishFlockController* c = m_controller.Get();
    Quaternion from = c ? c->transform()->rotation() : Quaternion::identity();
    Quaternion r = Quaternion::Slerp(from, Random::rotationUniform(), 0.3f);
    if (FishMovementAxis == FishFlock::FishMovementAxis::XZ) r.y = 0;
    if (FishMovementAxis == FishFlock::FishMovementAxis::XY) r.z = 0;
    // The heading starts as the Euler angles in degrees; the first pass normalises it.
    f.velocity = r.eulerAngles();
    f.speed = Random::Range(speed.x, speed.y);
    f.rot_speed = Random::Range(rotation.x, rotation.y);
    f.scale = scale;
    return f;
}

FishData FishGroup::AddFish(Transform* fishTransform, float scale) {
    if (!fishTransform) return {};
    if (transform()->IsChildOf(fishTransform)) {
        // It cannot go under the group, and steering it would move the whole school with it.
        Debug::LogError("FishGroup.AddFish: '" + fishTransform->zorvid()->name() +
                        "' holds the group itself and cannot be one of its fish");
        return {};
    }
    auto lock = Guard();
    FishData f = DrawRecord(scale);
    f.isControlledByGroup = true;
    f.transform = fishTransform;
    f.speed_offset = Random::value() * 10;
    fishTransform->SetParent(transform(), true);
    fishTransform->SetPosition(f.position);
    fishTransform->SetRotation(Quaternion::identity());
    fishTransform->SetLocalScale({scale, scale, scale});
    m_fishesData.push_back(f);
    return f;
}

FishData FishGroup::CreateBehaviour(float scale) const {
    auto lock = Guard();
    return DrawRecord(scale);
}

void FishGroup::ResetSpeed() {
    auto lock = Guard();
    for (FishData& f : m_fishesData) {
        f.speed = Random::Range(speed.x, speed.y);
        f.rot_speed = Random::Range(rotation.x, rotation.y);
    }
}

void FishGroup::SetScale(int index, float scale) {
    auto lock = Guard();
    if (index < 0 || index >= static_cast<int>(m_fishesData.size())) return;
    if (Transform* t = m_fishesData[index].transform.Get()) t->SetLocalScale({scale, scale, scale});
}

void FishGroup::SetScale(const Transform* fishTransform, float scale) {
    SetScale(FindFishIndexByTransform(fishTransform), scale);
}

bool FishGroup::RemoveFish(int index) {
    auto lock = Guard();
    if (index < 0 || index >= static_cast<int>(m_fishesData.size())) return false;
    if (Transform* t = m_fishesData[index].transform.Get()) Object::Destroy(t->zorvid());
    // Later fish move down one index, so indices found earlier are no longer valid.
    m_fishesData.erase(m_fishesData.begin() + index);
    return true;
}

bool FishGroup::RemoveFish(const Transform* fishTransform) {
    return RemoveFish(FindFishIndexByTransform(fishTransform));
}

int FishGroup::IndexOf(const Transform* fishTransform) const {
    if (!fishTransform) return -1;
    auto lock = Guard();
    for (std::size_t i = 0; i < m_fishesData.size(); ++i)
        if (m_fishesData[i].transform == fishTransform) return static_cast<int>(i);
    return -1;
}

int FishGroup::FindFishIndexByTransform(const Transform* fishTransform) const {
    return IndexOf(fishTransform);
}
int FishGroup::GetFishDataIndexByTransform(const Transform* fishTransform) const {
    return IndexOf(fishTransform);
}

int FishGroup::GetFishCount() const {
    auto lock = Guard();
    return static_cast<int>(m_fishesData.size());
}

Vector3 FishGroup::CalculateCenterPoint() const {
    auto lock = Guard();
    if (m_fishesData.empty()) return {};
    Vector3 sum;
    for (const FishData& f : m_fishesData) sum += f.position;
    return sum / static_cast<float>(m_fishesData.size());
}

void FishGroup::UpdateFishDataByTransform(const FishData& fishData) {
    auto lock = Guard();
    for (FishData& f : m_fishesData)
        if (f.transform == fishData.transform) {
            // The whole record is replaced, position and velocity included, so steps the pass made
            // since the caller took its copy are overwritten.
            f = fishData;
            return;
        }
}

void FishGroup::OnDrawGizmos() {
    if (!debugDraw) return;
    auto lock = Guard();
    if (!followTarget) {
        Gizmos::SetColor(Color::green());
        for (std::size_t i = 0; i < targetPositions.size(); ++i) {
            if (i + 1 < targetPositions.size()) Gizmos::DrawLine(targetPositions[i], targetPositions[i + 1]);
            Gizmos::DrawWireSphere(targetPositions[i], 1);
        }
    }
    Gizmos::SetColor(Color::red());
    Gizmos::DrawWireSphere(m_groupAnchor, 0.2f);
    Gizmos::SetColor(Color::gray());
    for (const FishData& f : m_fishesData) Gizmos::DrawWireSphere(f.position, fleeRadius);
    Gizmos::SetColor(Color::blue());
    Gizmos::DrawWireSphere(CalculateCenterPoint(), 0.2f);
}

void FishGroup::OnDestroy() {
    // May run twice, from the engine and from the destructor; the second time RemoveFishGroup
    // finds nothing to erase.
    if (FishFlockController* c = m_controller.Get()) c->RemoveFishGroup(this);
}

// A group that never woke gets no OnDestroy, yet its controller may list it.
FishGroup::~FishGroup() {
    OnDestroy();
}

// ---- FishFlockController ----

FishFlockController::FishFlockController() = default;

FishFlockController::~FishFlockController() {
    // The worker's task holds this object's address, so it has to end even if OnDestroy was not
    // called.
    EndWorker();
}

// The box is centred on the controller and aligned to the world axes: at x 3 with width 10 it
// spans -2 to 8.
Vector3 FishFlockController::BoxMin() const {
    return transform()->position() - Vector3{swimmingAreaWidth, swimmingAreaHeight, swimmingAreaDepth} * 0.5f;
}

Vector3 FishFlockController::BoxMax() const {
    return transform()->position() + Vector3{swimmingAreaWidth, swimmingAreaHeight, swimmingAreaDepth} * 0.5f;
}

void FishFlockController::Awake() {
    // Groups are initialised and the volumes filled under one lock; a worker started by
    // InitializeFishes waits at that lock, so its first pass sees finished data.
    std::lock_guard lock(m_lock);
    m_refreshCollisionCounter.Start(RefreshSeconds);
    m_highPriorityIndexList.reserve(m_fishGroups.size());
    CopyPassSettings();
    for (FishGroup* g : std::vector<FishGroup*>(m_fishGroups)) g->Init(this);
    InitializeFishes();
    UpdateCollisionDataLocked();
    CreateCollisionDataLocked();
}

void FishFlockController::InitializeFishes() {
    if (computationMode != FlockComputationMode::CPU_AND_ONE_THREAD || m_threadProcess) return;
    m_threadProcess = ThreadManager::DoTask([this] { RunPass(); }, zorvid(), workerWaitLimit);
}

void FishFlockController::CopyPassSettings() {
    m_pass = {FishMovementAxis, lookAheadSteps, force};
}

void FishFlockController::Update() {
    std::lock_guard lock(m_lock);
    m_deltaTime = Time::deltaTime();
    CopyPassSettings();
    if (updateAtRuntime && m_refreshCollisionCounter.Ended()) {
        UpdateCollisionDataLocked();
        m_refreshCollisionCounter.Reset();
    }
    for (FishGroup* g : m_fishGroups) g->UpdateGroupAnchorLocked();
    // Runs after all anchors have moved and before the transforms are written. In the worker mode
    // the last loop writes whatever the latest pass left in the records.
    if (computationMode == FlockComputationMode::CPU) RunPass();
    for (FishGroup* g : m_fishGroups) g->OnUpdateLocked();
}

void FishFlockController::OnDrawGizmos() {
    if (!debugDraw) return;
    volumeSize = {swimmingAreaWidth, swimmingAreaHeight, swimmingAreaDepth};
    Gizmos::SetColor(Color::yellow());
    Gizmos::DrawWireCube(transform()->position(), volumeSize);
}

void FishFlockController::OnDestroy() {
    EndWorker();
}

void FishFlockController::EndWorker() {
    // Joins the worker, so nothing it touches can go away under it. Never under the lock: the
    // worker may be waiting for it.
    if (m_threadProcess) ThreadManager::EndTask(m_threadProcess);
}

void FishFlockController::ClearAll() {
    EndWorker();
}

void FishFlockController::AddFishGroup(FishGroup* fishGroup) {
    if (!fishGroup) return;
    {
        // The lock is released before Init, which may take another controller's lock: holding both
        // could deadlock with a group moving the other way.
        std::lock_guard lock(m_lock);
        if (std::find(m_fishGroups.begin(), m_fishGroups.end(), fishGroup) != m_fishGroups.end()) return;
    }
    fishGroup->Init(this);  // may leave another controller first
    // Listed after Init, so a pass does not meet a group without an anchor or settings.
    std::lock_guard lock(m_lock);
    m_fishGroups.push_back(fishGroup);
}

void FishFlockController::RemoveFishGroup(FishGroup* fishGroup) {
    std::lock_guard lock(m_lock);
    auto it = std::find(m_fishGroups.begin(), m_fishGroups.end(), fishGroup);
    if (it != m_fishGroups.end()) m_fishGroups.erase(it);
}

void FishFlockController::AddCollider(Collider* collider) {
    std::lock_guard lock(m_lock);
    for (auto& c : colliders)
        if (c == collider) return;
    colliders.emplace_back(collider);
    // Update refills the volumes but does not raise the length in force; Create does. Going from 2
    // to 3 colliders, the length stays 2 after the first call and becomes 3 after the second.
    UpdateCollisionDataLocked();
    CreateCollisionDataLocked();
}

void FishFlockController::RemoveCollider(Collider* collider) {
    std::lock_guard lock(m_lock);
    auto it = std::find_if(colliders.begin(), colliders.end(), [&](auto& c) { return c == collider; });
    if (it == colliders.end()) return;
    colliders.erase(it);
    UpdateCollisionDataLocked();
    CreateCollisionDataLocked();
}

void FishFlockController::UpdateCollisionData() {
    std::lock_guard lock(m_lock);
    UpdateCollisionDataLocked();
}

void FishFlockController::CreateCollisionData() {
    std::lock_guard lock(m_lock);
    CreateCollisionDataLocked();
}

void FishFlockController::UpdateCollisionDataLocked() {
    if (colliders.empty()) {
        // A list emptied from outside: the old volumes must not stay in force.
        m_collisionDataLength = 0;
        return;
    }
    if (m_collisionData.size() != colliders.size()) m_collisionData.assign(colliders.size(), CollisionArea{});
    // The pass never reads past the array, whatever the list did meanwhile.
    m_collisionDataLength = std::min(m_collisionDataLength, static_cast<int>(m_collisionData.size()));
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        Collider* c = colliders[i].Get();
        if (!c) {
            Debug::LogError("One of the Colliders is null!");
            colliders.clear();
            CreateCollisionDataLocked();  // no stale volumes for colliders that are gone
            return;
        }
        CollisionArea& a = m_collisionData[i];
        Transform* t = c->transform();
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            Vector3 extent = Vector3::Scale(t->localScale(), box->size) + Vector3::one() * colliderSizeOffset;
            // Stored as the lowest corner for InsideBox. Scale 2, size 1 and an offset of 0.5 give
            // an extent of 2.5, and the corner lies 1.25 below the centre on that axis.
            a = {t->position() + box->center - extent * 0.5f, extent, 0};
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            a = {t->position(), {t->localScale().x * sphere->radius, 0, 0}, 1};
        } else {
            a = {};
        }
    }
}

void FishFlockController::CreateCollisionDataLocked() {
    if (colliders.empty()) {
        // One blank area stays in the array while the length is 0; the length tells how many areas
        // count, not the array's size.
        m_collisionData.assign(1, CollisionArea{});
        m_collisionDataLength = 0;
    } else {
        m_collisionDataLength = static_cast<int>(m_collisionData.size());
    }
}

std::vector<CollisionArea> FishFlockController::collisionData() const {
    std::lock_guard lock(m_lock);
    return m_collisionData;
}

int FishFlockController::collisionDataLength() const {
    std::lock_guard lock(m_lock);
    return m_collisionDataLength;
}

Vector3 FishFlockController::Flee(const FishData& data, Vector3 positionToEvade) {
    // Wanted velocity, straight away from the point at the fish's speed, minus the current one.
    // Fish at x 3, point at x 1, speed 2 and velocity 1 give 2 - 1 = 1 along x.
    return (data.position - positionToEvade).normalized() * data.speed - data.velocity;
}

void FishFlockController::RunPass() {
    std::string message;
    {
        std::lock_guard lock(m_lock);
        // Caught here so that a failed pass does not carry its exception into the worker or
        // Update; logging waits until the lock is released. A failed pass is counted in m_passes
        // like a finished one.
        try {
            ComputeFlockBehaviours();
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
            message = "unknown failure";
        }
    }
    m_passes.fetch_add(1);
    if (message.empty()) return;
    std::string trace = Debug::StackTrace();
    Debug::Log(message);
    Debug::Log(trace.empty() ? "  at FishFlock.FishFlockController.ComputeFlockBehaviours ()" : trace);
}

void FishGroup::PassArrays::Fill(const std::vector<FishData>& records) {
    const std::size_t n = records.size();
    // One array per coordinate lets Scan load four neighbouring fish at a time.
    for (auto* a : {&px, &py, &pz, &vx, &vy, &vz}) a->resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const FishData& f = records[i];
        px[i] = f.position.x;
        py[i] = f.position.y;
        pz[i] = f.position.z;
        vx[i] = f.velocity.x;
        vy[i] = f.velocity.y;
        vz[i] = f.velocity.z;
    }
}

void FishGroup::PassArrays::Store(int index, Vector3 position, Vector3 velocity) {
    px[index] = position.x;
    py[index] = position.y;
    pz[index] = position.z;
    vx[index] = velocity.x;
    vy[index] = velocity.y;
    vz[index] = velocity.z;
}

namespace {

// Sums of the neighbours one group gives a fish. The scan visits the group's fish in order and
// does the scalar sums' arithmetic exactly, so the result does not depend on how many fish one
// test covers.
struct NeighbourSums {
    Vector3 p;
    float d = 0, dd = 0;
    Vector3 centre, heading, separation;
    int n = 1;

    // False once the cap is reached.
    bool Take(const float* px, const float* py, const float* pz, const float* vx, const float* vy,
              const float* vz, int r) {
        const Vector3 diff{p.x - px[r], p.y - py[r], p.z - pz[r]};
        const float len = diff.magnitude();
        // Scan tests the squared distance; this test on the length decides, because rounding can
        // make the two differ at the edge.
        if (len >= d) return true;
        centre += Vector3{px[r], py[r], pz[r]};
        heading += Vector3{vx[r], vy[r], vz[r]};
        separation += FishFlockController::GetSeparationVector(diff, len, d);
        // n starts at 1 for the anchor, so within one group the ninth fish makes it 10 and ends
        // the scan.
        return ++n < NeighbourCap;
    }

    void Scan(const float* px, const float* py, const float* pz, const float* vx, const float* vy,
              const float* vz, int count, int self) {
        int r = 0;
#if defined(__SSE2__)
        const __m128 x = _mm_set1_ps(p.x), y = _mm_set1_ps(p.y), z = _mm_set1_ps(p.z);
        const __m128 limit = _mm_set1_ps(dd);
        // Blocks of four, with the rest left to the loop below: 10 fish give two blocks, then
        // indices 8 and 9 singly.
        for (; r + 4 <= count; r += 4) {
            const __m128 dx = _mm_sub_ps(x, _mm_loadu_ps(px + r));
            const __m128 dy = _mm_sub_ps(y, _mm_loadu_ps(py + r));
            const __m128 dz = _mm_sub_ps(z, _mm_loadu_ps(pz + r));
            const __m128 sq =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            // "Not >=" rather than "<": a NaN distance is taken, as the scalar test takes it.
            for (int hits = _mm_movemask_ps(_mm_cmpnge_ps(sq, limit)); hits; hits &= hits - 1) {
                // The lowest set bit is the first hit, and clearing it moves on in index order:
                // mask 1010 in binary gives lanes 1 and 3.
                const int k = r + __builtin_ctz(static_cast<unsigned>(hits));
                if (k != self && !Take(px, py, pz, vx, vy, vz, k)) return;
            }
        }
#endif
        for (; r < count; ++r) {
            const Vector3 diff{p.x - px[r], p.y - py[r], p.z - pz[r]};
            // Squared first: most fish of a school are out of view, and need no root.
            if (diff.sqrMagnitude() >= dd || r == self) continue;
            if (!Take(px, py, pz, vx, vy, vz, r)) return;
        }
    }
};

}  // namespace

void FishFlockController::ComputeFlockBehaviours() {
    const FishFlock::FishMovementAxis axis = m_pass.axis;
    const float dt = m_deltaTime;
    const int areaCount = std::min(m_collisionDataLength, static_cast<int>(m_collisionData.size()));
    const float look = static_cast<float>(m_pass.lookAheadSteps);
    const int groupCount = static_cast<int>(m_fishGroups.size());
    // Filled for all groups, steered or not, before any fish moves, since the scans below read the
    // other groups' arrays.
    for (FishGroup* g : m_fishGroups) g->m_passArrays.Fill(g->m_fishesData);

    for (int gi = 0; gi < groupCount; ++gi) {
        FishGroup& g = *m_fishGroups[gi];
        if (!g.m_pass.steered) continue;
        // The same for every fish of g, so gathered once.
        m_highPriorityIndexList.clear();
        // A larger priority number is the one to flee from: fish of priority 1 flee those of
        // priority 2, while groups of equal priority flock together below.
        for (int oi = 0; oi < groupCount; ++oi)
            if (g.m_pass.priority < m_fishGroups[oi]->m_pass.priority) m_highPriorityIndexList.push_back(oi);

        const int fishCount = static_cast<int>(g.m_fishesData.size());
        for (int fi = 0; fi < fishCount; ++fi) {
            FishData& f = g.m_fishesData[fi];
            if (!f.isControlledByGroup) continue;
            const Vector3 p = Restrict(f.position, axis);

            Vector3 avoid;
            if (areaCount >= 1) {
                // The point the fish would reach in that many steps: heading 1, 10 steps, speed 2
                // and dt 0.02 look 0.4 units ahead.
                const Vector3 l = p + f.velocity * look * (f.speed * dt);
                for (int k = 0; k < areaCount; ++k) {
                    const CollisionArea& a = m_collisionData[k];
                    if (a.type == 0 && InsideBox(l, a))
                        avoid = (avoid + (l - (a.position + a.size * 0.5f))).normalized() * m_pass.force;
                    else if (a.type == 1 && (l - a.position).magnitude() <= a.size.x)
                        avoid = (avoid + (l - a.position)).normalized() * m_pass.force;
                }
            }

            NeighbourSums sums;
            sums.p = p;
            // The anchor counts as one neighbour. A fish with no others near has n at 1 and
            // cohesion toward the anchor itself.
            sums.centre = g.m_groupAnchor;
            for (int oi = 0; oi < groupCount; ++oi) {
                const FishGroup& o = *m_fishGroups[oi];
                if (o.m_pass.priority != g.m_pass.priority) continue;
                sums.d = std::max(g.m_neighbourDistance, o.m_neighbourDistance);
                sums.dd = sums.d * sums.d;
                m_scanNeighbourDistance = sums.d;
                const FishGroup::PassArrays& a = o.m_passArrays;
                sums.Scan(a.px.data(), a.py.data(), a.pz.data(), a.vx.data(), a.vy.data(), a.vz.data(),
                          static_cast<int>(a.px.size()), oi == gi ? fi : -1);
            }

            // Centre and heading become averages over n, the anchor included; separation stays a
            // plain sum.
            const float inv = 1.0f / static_cast<float>(sums.n);
            const Vector3 cohesion = (sums.centre * inv - p).normalized();
            const Vector3 steer = Restrict(avoid + sums.heading * inv + sums.separation + cohesion, axis);

            Vector3 flight;
            for (int oi : m_highPriorityIndexList) {
                const FishGroup& o = *m_fishGroups[oi];
                const FishGroup::PassArrays& a = o.m_passArrays;
                const float rr = o.m_pass.fleeRadius * o.m_pass.fleeRadius;
                const int otherCount = static_cast<int>(a.px.size());
                for (int ri = 0; ri < otherCount; ++ri) {
                    const Vector3 away{p.x - a.px[ri], p.y - a.py[ri], p.z - a.pz[ri]};
                    if (away.sqrMagnitude() < rr && away.magnitude() < o.m_pass.fleeRadius)
                        flight += away.normalized() * f.speed - f.velocity;
                }
            }

            const Vector3 desired = (steer + flight).normalized();
            const Vector3 current = f.velocity.normalized();
            // The share of the old heading that is kept: rot_speed 2 with dt 0.02 keeps about
            // 0.96, and a rot_speed of 0 keeps all of it. Two half steps multiply to the same
            // share as one whole step.
            const float turn = Clamp01(std::exp(-f.rot_speed * dt));
            // The kept share of the old heading, and the flight, may point off the plane.
            f.velocity = Restrict(desired + (current - desired) * turn, axis);
            // The velocity is a blend of two unit headings, so it is shorter than 1 in a turn, and
            // the fish slows while turning.
            f.position = p + f.velocity * (f.speed * dt);
            // Written back at once, so fish later in this pass see this one's new place and
            // heading.
            g.m_passArrays.Store(fi, f.position, f.velocity);
        }
    }
}

// ---- FishGroupController ----

void FishGroupController::Start() {
    FishFlockController* c = zorvid()->GetComponentInParent<FishFlockController>();
    if (!c) return;
    controller = c;
    fishGroup = GetComponent<FishGroup>();
    // Goes before ResetFish: joining runs Init, which sets the anchor that new fish are scattered
    // around.
    if (fishGroup) c->AddFishGroup(fishGroup.Get());
    ResetFish();
}

void FishGroupController::PlayAnimState(Transform* fish) const {
    if (animState.empty() || !fish) return;
    Animator* animator = fish->zorvid()->GetComponent<Animator>();
    if (animator && animator->HasState(0, Animator::StringToHash(animState))) animator->Play(animState, 0);
}

// Brings the school to initNum. With initNum 8, a school of 12 loses its first four and keeps
// eight with new scales; one of 5 keeps five and gains three.
void FishGroupController::ResetFish() {
    FishGroup* group = fishGroup.Get();
    if (!fishMoldel || !group) return;
    while (group->GetFishCount() > initNum) group->RemoveFish(0);
    std::vector<FishData> kept = group->fishesData();
    for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
        group->SetScale(i, Random::Range(scale.x, scale.y));
        PlayAnimState(kept[i].transform.Get());
    }
    while (group->GetFishCount() < initNum) {
        FishData added = group->AddFish(fishMoldel.get(), Random::Range(scale.x, scale.y));
        if (!added.transform) break;  // the template could not be copied
        PlayAnimState(added.transform.Get());
    }
}

void FlockPredator::Update() {
    m_position = transform()->position();
}

void FlockPredator::OnDrawGizmos() {
    Gizmos::SetColor({0, 0, 1, 0.2f});
    Gizmos::DrawWireSphere(transform()->position(), fleeRadius);
}

}  // namespace FishFlock
