#pragma once
// The hooked fish during a fight: owns one physics model of the fight model (fixed-point or its
// float twin, chosen by InitMode), which the scripts reset, feed with forces and step; every
// frame the entity's transform eases toward the model's position and turns toward its direction
// of travel. It also places the fish's visual template as its child and relays clicks on the
// template's collider. Logic_ operations speak the model's raw thousandths, Visual_ ones scene
// floats. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/CFishEntity.h"
#include "engine/animation/Animator.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt3.h"
#include "gameplay/entity/EntityComponents.h"
#include "gameplay/entity/detail/EntityParts.h"
#include "resources/IAssetRequest.h"

namespace Gameplay::Entity {

class FishEntity : public OrlaxEngine::Component {
public:
    bool Debug = false;  // kept for the scripts
    bool SyncVisual = true;
    float syncPosSpeed = 1;  // fraction of the remaining distance per sixtieth of a second
    float syncRotateSpeed = 0.1f;
    OrlaxEngine::Quaternion ObjectDir = OrlaxEngine::Quaternion::identity();
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> mainMoldel;
    std::string mainMoldelPath;  // the template whose reference the entity holds
    std::function<void(FishEntity*)> onMainMoldelLoaded;
    OrlaxEngine::Ref<OrlaxEngine::Animator> FishAnimator;
    OrlaxEngine::Ref<OrlaxEngine::BoxCollider> boxCollider;
    std::function<void(OrlaxEngine::Vector3)> onClickCollider;

    void Dispose() { DisposeResource(); }
    // Replaces the model by a new one of the chosen kind; the fixed model steps FixedTime ms.
    void InitMode(bool FixedMath, int32_t FixedTime);
    // Fixed-point: one step of m_FixedTime ms whatever deltaTime says; float: deltaTime seconds.
    void TickPhysic(float deltaTime);
    void SyncVisualPos();
    // One frame of easing toward the model; nothing before InitMode.
    void TickVisual(float deltaTime);

    // The model operations below throw std::logic_error before InitMode.
    void Logic_ResetValue(const FIXEDMATH::FInt3& InitPos);
    void Logic_SetMass(FIXEDMATH::FInt mass);
    void Logic_SetDrag(FIXEDMATH::FInt drag);
    void Logic_SetFishForce(const FIXEDMATH::FInt3& dir, FIXEDMATH::FInt size);
    void Logic_SetRodForce(const FIXEDMATH::FInt3& dir, FIXEDMATH::FInt size);
    void Logic_SetMinMaxXPos(int32_t min, int32_t max, int32_t v, int32_t near, int32_t far);
    FIXEDMATH::FInt3 Logic_GetPos(bool XZPlane = false) const;  // the full position either way
    FIXEDMATH::FInt3 Logic_GetVelocity() const;
    FIXEDMATH::FInt3 Logic_GetPrevAllForce() const;
    FIXEDMATH::FInt3 Logic_GetRodForceDir() const;
    FIXEDMATH::FInt Logic_GetRodForceValue() const;
    FIXEDMATH::FInt3 Logic_GetFishForceDir() const;
    FIXEDMATH::FInt Logic_GetFishForceValue() const;
    FIXEDMATH::FInt3 Logic_GetPrevFishForceDir() const;
    FIXEDMATH::FInt Logic_GetPrevFishForceValue() const;
    // Fixed-point only; the float model warns and answers zero.
    void Logic_GetRodForceByAngle(int32_t RodAngle, FIXEDMATH::FInt3& dir, int32_t& force) const;
    int64_t Logic_GetMaxXByY() const;

    OrlaxEngine::Vector3 Visual_GetPos(bool XZPlane = false) const;
    OrlaxEngine::Vector3 Visual_GetVelocity() const;
    OrlaxEngine::Vector3 Visual_GetPrevAllForce() const;
    OrlaxEngine::Vector3 Visual_GetRodForceDir() const;
    float Visual_GetRodForceValue() const;
    OrlaxEngine::Vector3 Visual_GetFishForceDir() const;
    float Visual_GetFishForceValue() const;
    OrlaxEngine::Vector3 Visual_GetPrevFishForceDir() const;
    float Visual_GetPrevFishForceValue() const;

    // Places the template at path as the entity's child (an empty path does nothing); the
    // template in place, or one still loading, is given up first.
    virtual void LoadMainMoldel(const std::string& path, bool createAnimPlayer, bool async = false);
    // Gives the template's reference back; the instance stays.
    virtual void UnloadMainMoldel();

    bool useFixedMath() const { return m_model && m_model->useFixedMath; }
    bool inited() const { return m_model != nullptr; }
    int32_t fixedTime() const { return m_model ? m_model->m_FixedTime : 30; }
    float visualPosY() const { return VisualPosY; }
    // The model, shared with tools that read its forces; null before InitMode.
    const std::shared_ptr<BattleCore::CFishEntity>& model() const { return m_model; }
    bool mainMoldelPending() const { return m_loads.pending(); }

protected:
    virtual void InitResource() {}
    virtual void UpdateResource(float /*deltaTime*/) {}
    virtual void LateUpdateResource(float /*deltaTime*/) {}
    virtual void DisposeResource();
    virtual void EnableResource() {}
    virtual void DisableResource() {}
    virtual void OnMainMoldelLoaded(const Framework::Asset::AssetRequestPtr& request);
    void OnClickCollider(OrlaxEngine::Vector3 pos);

    void Awake() override;
    void OnEnable() override { EnableResource(); }
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override { DisableResource(); }
    void OnDestroy() override;

    bool _createAnimPlayer = false;
    OrlaxEngine::Ref<EntityColliderCallback> _colliderCallbackComp;

private:
    BattleCore::CFishEntity& Model() const;
    // A model field in scene units: the fixed model's raw thousandths converted, the float
    // model's value as it is.
    OrlaxEngine::Vector3 Visual(FIXEDMATH::FInt3 BattleCore::CFishPhysicFixedMath::*fixed,
                                OrlaxEngine::Vector3 BattleCore::CFishPhysicFloatMath::*floating) const;
    float Visual(FIXEDMATH::FInt BattleCore::CFishPhysicFixedMath::*fixed,
                 float BattleCore::CFishPhysicFloatMath::*floating) const;

    OrlaxEngine::Transform* m_transform = nullptr;
    std::shared_ptr<BattleCore::CFishEntity> m_model;  // holds the model of the chosen kind
    float VisualPosY = 0;
    detail::MoldelLoads m_loads;
};

}  // namespace Gameplay::Entity
