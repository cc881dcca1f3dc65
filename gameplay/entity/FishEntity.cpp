/*
 * Couples a fight simulation to a scene object. Scripts create the model with InitMode, place it
 * with Logic_ResetValue and step it with TickPhysic; Update itself does not step it, but eases the
 * transform toward the position and velocity read through the Visual_ getters. The height shown
 * comes from the last reset, not from the simulation. Separately, LoadMainMoldel requests a
 * template, and OnMainMoldelLoaded places it under the same transform and connects its clicks.
 */
#include "gameplay/entity/FishEntity.h"

#include <stdexcept>

#include "engine/objects/Transform.h"
#include "engine/runtime/Time.h"

namespace Gameplay::Entity {

using BattleCore::CFishPhysicFixedMath;
using BattleCore::CFishPhysicFloatMath;
using FIXEDMATH::FInt;
using FIXEDMATH::FInt3;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

namespace {
Vector3 ToScene(const FInt3& v) {
    return v.vec3<Vector3>();
}
}  // namespace

void FishEntity::Awake() {
    // Cached before InitResource, so that an override may already load a template, which is placed
    // under this transform.
    m_transform = transform();
    InitResource();
}

void FishEntity::Update() {
    const float dt = OrlaxEngine::Time::deltaTime();
    UpdateResource(dt);
    if (SyncVisual) TickVisual(dt);
}

void FishEntity::LateUpdate() {
    LateUpdateResource(OrlaxEngine::Time::deltaTime());
}

void FishEntity::OnDestroy() {
    // Voided ahead of the virtual DisposeResource, so this holds whatever an override does there.
    m_loads.Void();
    DisposeResource();
}

BattleCore::CFishEntity& FishEntity::Model() const {
    if (!m_model) throw std::logic_error("FishEntity: no physics model before InitMode");
    return *m_model;
}

void FishEntity::InitMode(bool FixedMath, int32_t FixedTime) {
    auto model = std::make_shared<BattleCore::CFishEntity>();
    model->InitMode(FixedMath, FixedTime);
    // Stored only once configured. Holders of the old shared model keep it; the entity's height
    // and direction stay as they were until Logic_ResetValue.
    m_model = std::move(model);
}

void FishEntity::TickPhysic(float deltaTime) {
    Model().TickPhysic(deltaTime);
}

// Jumps to the model's x and z without easing; its y is replaced by VisualPosY.
void FishEntity::SyncVisualPos() {
    const Vector3 p = Visual_GetPos();
    m_transform->SetPosition({p.x, VisualPosY, p.z});
}

void FishEntity::TickVisual(float deltaTime) {
    if (!m_model) return;
    Vector3 target = Visual_GetPos();
    target.y = VisualPosY;
    Vector3 heading = Visual_GetVelocity();
    if (m_model->useFixedMath) {
        const float length = heading.magnitude();
        heading = length > 0.00001f ? heading / length : Vector3::zero();
    }
    // At 60 frames a second k is 1; at 30 it is 2, so the default syncRotateSpeed of 0.1 becomes a
    // fraction of 0.2 for that frame.
    const float k = deltaTime * 60;
    detail::EasePosition(*m_transform, target, k * syncPosSpeed);
    // 1e-10 is 0.00001 squared, so the float model's unnormalised velocity meets the same cut-off
    // as the fixed one above. A fish at rest keeps its last ObjectDir and goes on turning toward
    // it.
    if (heading.sqrMagnitude() >= 1e-10f) ObjectDir = Quaternion::LookRotation(heading);
    detail::EaseRotation(*m_transform, ObjectDir, k * syncRotateSpeed);
}

void FishEntity::Logic_ResetValue(const FInt3& InitPos) {
    // Fetched first, so that the throw before InitMode leaves ObjectDir unchanged.
    BattleCore::CFishEntity& model = Model();
    ObjectDir = Quaternion::identity();
    model.Logic_ResetValue(InitPos);
    // Raw thousandths to scene units: an InitPos.y of 1500 gives 1.5.
    VisualPosY = FInt(InitPos.y).scalar();
    // Comes last because it reads both the reset position and the new height.
    SyncVisualPos();
}

void FishEntity::Logic_SetMass(FInt mass) {
    Model().Logic_SetMass(mass);
}
void FishEntity::Logic_SetDrag(FInt drag) {
    Model().Logic_SetDrag(drag);
}
void FishEntity::Logic_SetFishForce(const FInt3& dir, FInt size) {
    Model().Logic_SetFishForce(dir, size);
}
void FishEntity::Logic_SetRodForce(const FInt3& dir, FInt size) {
    Model().Logic_SetRodForce(dir, size);
}
void FishEntity::Logic_SetMinMaxXPos(int32_t min, int32_t max, int32_t v, int32_t near, int32_t far) {
    Model().Logic_SetMinMaxXPos(min, max, v, near, far);
}

FInt3 FishEntity::Logic_GetPos(bool XZPlane) const {
    return Model().Logic_GetPos(XZPlane);
}
FInt3 FishEntity::Logic_GetVelocity() const {
    return Model().Logic_GetVelocity();
}
FInt3 FishEntity::Logic_GetPrevAllForce() const {
    return Model().Logic_GetPrevAllForce();
}
FInt3 FishEntity::Logic_GetRodForceDir() const {
    return Model().Logic_GetRodForceDir();
}
FInt FishEntity::Logic_GetRodForceValue() const {
    return Model().Logic_GetRodForceValue();
}
FInt3 FishEntity::Logic_GetFishForceDir() const {
    return Model().Logic_GetFishForceDir();
}
FInt FishEntity::Logic_GetFishForceValue() const {
    return Model().Logic_GetFishForceValue();
}
FInt3 FishEntity::Logic_GetPrevFishForceDir() const {
    return Model().Logic_GetPrevFishForceDir();
}
FInt FishEntity::Logic_GetPrevFishForceValue() const {
    return Model().Logic_GetPrevFishForceValue();
}
void FishEntity::Logic_GetRodForceByAngle(int32_t RodAngle, FInt3& dir, int32_t& force) const {
    Model().Logic_GetRodForceByAngle(RodAngle, dir, force);
}
int64_t FishEntity::Logic_GetMaxXByY() const {
    return Model().Logic_GetMaxXByY();
}

Vector3 FishEntity::Visual(FInt3 CFishPhysicFixedMath::*fixed,
                           Vector3 CFishPhysicFloatMath::*floating) const {
    const BattleCore::CFishEntity& m = Model();
    // Unary * binds tighter than .*, so the member pointer applies to the model pointed at, and
    // only the one of the chosen kind is dereferenced.
    return m.useFixedMath ? ToScene(*m.m_FixedMath.*fixed) : *m.m_FloatMath.*floating;
}

float FishEntity::Visual(FInt CFishPhysicFixedMath::*fixed, float CFishPhysicFloatMath::*floating) const {
    const BattleCore::CFishEntity& m = Model();
    return m.useFixedMath ? (*m.m_FixedMath.*fixed).scalar() : *m.m_FloatMath.*floating;
}

using Fx = CFishPhysicFixedMath;
using Fl = CFishPhysicFloatMath;

Vector3 FishEntity::Visual_GetPos(bool XZPlane) const {
    Vector3 p = Visual(&Fx::position, &Fl::position);
    if (XZPlane) p.y = 0;
    return p;
}
Vector3 FishEntity::Visual_GetVelocity() const {
    return Visual(&Fx::velocity, &Fl::velocity);
}
Vector3 FishEntity::Visual_GetPrevAllForce() const {
    return Visual(&Fx::PrevAllForce, &Fl::PrevAllForce);
}
Vector3 FishEntity::Visual_GetRodForceDir() const {
    return Visual(&Fx::RodForceDir, &Fl::RodForceDir);
}
float FishEntity::Visual_GetRodForceValue() const {
    return Visual(&Fx::RodForceValue, &Fl::RodForceValue);
}
Vector3 FishEntity::Visual_GetFishForceDir() const {
    return Visual(&Fx::FishForceDir, &Fl::FishForceDir);
}
float FishEntity::Visual_GetFishForceValue() const {
    return Visual(&Fx::FishForceValue, &Fl::FishForceValue);
}
Vector3 FishEntity::Visual_GetPrevFishForceDir() const {
    return Visual(&Fx::PrevFishForceDir, &Fl::PrevFishForceDir);
}
float FishEntity::Visual_GetPrevFishForceValue() const {
    return Visual(&Fx::PrevFishForceValue, &Fl::PrevFishForceValue);
}

void FishEntity::LoadMainMoldel(const std::string& path, bool createAnimPlayer, bool async) {
    if (path.empty()) return;
    detail::DestroyAtOnce(mainMoldel);
    // Also a template still loading, or one whose load failed: its reference is ours.
    UnloadMainMoldel();
    // Set only after the unload, which gives back whatever path is stored here, and before the
    // load, so the loaded callback sees the new path.
    mainMoldelPath = path;
    _createAnimPlayer = createAnimPlayer;
    m_loads.Load(path, async, this,
                 [this](const Framework::Asset::AssetRequestPtr& r) { OnMainMoldelLoaded(r); });
}

void FishEntity::UnloadMainMoldel() {
    m_loads.Void();
    detail::GiveBack(mainMoldelPath);
}

void FishEntity::OnMainMoldelLoaded(const Framework::Asset::AssetRequestPtr& request) {
    // The click handler holds a Ref and checks it on each click, so a click arriving after the
    // entity is gone does nothing.
    const detail::PlacedMoldel placed =
        detail::PlaceMoldel(request, m_transform, [self = OrlaxEngine::Ref<FishEntity>(this)](Vector3 pos) {
            if (FishEntity* e = self.Get()) e->OnClickCollider(pos);
        });
    // A failed placement ends here without calling onMainMoldelLoaded; mainMoldelPath stays set,
    // so the next unload still returns the reference.
    if (!placed.instance) return;
    mainMoldel = placed.instance;
    detail::TakeNamedParts(placed, boxCollider, _colliderCallbackComp);
    FishAnimator = placed.animator;
    // Called last, so the script finds the instance, collider and animator already in place.
    if (onMainMoldelLoaded) onMainMoldelLoaded(this);
}

void FishEntity::OnClickCollider(Vector3 pos) {
    if (onClickCollider) onClickCollider(pos);
}

// Destroys the instance before giving back its template's reference, the same order as in
// LoadMainMoldel. Dispose and OnDestroy both lead here, so it can run twice for one entity.
void FishEntity::DisposeResource() {
    detail::DestroyAtOnce(mainMoldel);
    UnloadMainMoldel();
}

}  // namespace Gameplay::Entity
