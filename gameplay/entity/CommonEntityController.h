#pragma once
// A script-driven scene entity: a main template placed as its child, animation through an
// animation player over clips loaded by path or through the template's own animator, a target
// placement the object eases toward, a ground test by ray cast, a click relay, and two families
// of pooled template instances: ornaments hung on a child of some object (optionally with their
// own animation player) and effects shown for a time. The work is split into seven phases with
// six hooks each; the engine's callbacks run them in a fixed phase order, disposal in reverse.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/entity/EntityComponents.h"
#include "gameplay/entity/detail/EntityParts.h"
#include "presentation/animation/AnimationPlayer.h"
#include "resources/IAssetRequest.h"

namespace Gameplay::Entity {

class CommonEntityController : public OrlaxEngine::Component {
public:
    struct AnimToBePlayedByPlayer {
        bool isValid = false;
        std::string animPath, animPathExt;
        float transitionTime = 0;
        bool replaySelf = false;
        float startTime = 0;
    };
    struct AnimToBePlayedByAnimator {
        bool isValid = false;
        int32_t stateHashName = 0;
        float normalizedTransitionDuration = 0;
        int32_t layer = 0;
        float normalizedTimeOffset = 0;
        float normalizedTransitionTime = 0;
    };
    struct OrnamentInfo {
        int32_t id = 0;
        std::string path;
        OrlaxEngine::Ref<OrlaxEngine::Zorvid> obj;
        std::unique_ptr<Framework::Animation::AnimationPlayer> animPlayer;
    };
    struct SFXInfo {
        int32_t id = 0;
        std::string path;
        float duration = 0;  // seconds; negative: until stopped
        float playedTime = 0;
        OrlaxEngine::Ref<OrlaxEngine::Zorvid> obj;
    };

    float syncSpeed = 0.2f;  // fraction of the remainder per sixtieth of a second
    OrlaxEngine::Ref<OrlaxEngine::BoxCollider> boxCollider;
    std::function<void(OrlaxEngine::Vector3)> onClickCollider;
    OrlaxEngine::Vector3 pos;  // target placement, world space
    OrlaxEngine::Quaternion rot = OrlaxEngine::Quaternion::identity();
    bool isOnTheGround = false;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> mainMoldel;
    std::string mainMoldelPath;
    std::function<void(CommonEntityController*)> onMainMoldelLoaded;

    CommonEntityController();
    ~CommonEntityController() override;

    // The dispose hooks: Ornament, SFX, Input, Display, Animation, Resource, Physics.
    void Dispose();

    void PlayAnimationWithAnimPlayer(const std::string& animPath, const std::string& animPathExt = "",
                                     float transitionTime = 0.2f, bool replaySelf = false,
                                     float startTime = 0);
    void PlayAnimationWithAnimator(int32_t stateHashName, float normalizedTransitionDuration = 0.2f,
                                   int32_t layer = -1, float normalizedTimeOffset = 0,
                                   float normalizedTransitionTime = 0);
    // None while an animation player exists.
    OrlaxEngine::Animator* GetAnimator() const;
    virtual void Sync();
    void CheckOnTheGround();

    void PreLoadOrnament(const std::vector<std::string>& ornamentPaths);
    // The new ornament's id, 0 when no instance could be had.
    int32_t ShowOrnament(const std::string& path, OrlaxEngine::Transform* handleTransRoot,
                         const std::string& handleTransPath, OrlaxEngine::Vector3 localPosition,
                         OrlaxEngine::Quaternion localRotation, bool createAnimPlayer = false);
    void HideOrnament(int32_t id, bool destroy = false);
    void HideAllOrnaments(bool destroy = false);
    OrlaxEngine::Zorvid* GetOrnamentObj(int32_t id) const;
    void PlayOrnamentAnimationWithAnimPlayer(int32_t id, const std::string& animPath,
                                             const std::string& animPathExt = "", float transitionTime = 0.2f,
                                             bool replaySelf = false, float startTime = 0);
    void PlayOrnamentAnimationWithAnimator(int32_t id, int32_t stateHashName,
                                           float normalizedTransitionDuration = 0.2f, int32_t layer = -1,
                                           float normalizedTimeOffset = 0,
                                           float normalizedTransitionTime = 0);

    // Places the template at path as the entity's child (an empty path does nothing); ornaments
    // and effects on show go back to their pools, and the template in place (or still loading)
    // and its animation player are given up first.
    virtual void LoadMainMoldel(const std::string& path, bool createAnimPlayer, bool async = false);
    // Gives the template's reference back; the instance stays.
    virtual void UnloadMainMoldel();

    void PreLoadSFX(const std::vector<std::string>& sfxPaths);
    // The new effect's id, 0 when no instance could be had.
    int32_t PlaySFX(const std::string& path, float duration, OrlaxEngine::Transform* handleTransRoot,
                    const std::string& handleTransPath, OrlaxEngine::Vector3 localPosition,
                    OrlaxEngine::Quaternion localRotation);
    void StopSFX(int32_t id);
    void StopAllSFX();

    // For tests and tools.
    Framework::Animation::AnimationPlayer* animPlayer() const { return _animPlayer.get(); }
    const AnimToBePlayedByPlayer& waitingForPlayer() const { return _animToBePlayedByPlayer; }
    const AnimToBePlayedByAnimator& waitingForAnimator() const { return _animToBePlayedByAnimator; }
    const std::map<int32_t, OrnamentInfo>& ornamentInfos() const { return _ornamentInfos; }
    const std::map<int32_t, SFXInfo>& sfxInfos() const { return _sfxInfos; }
    const detail::InstancePool& ornamentResPool() const { return _ornamentResPool; }
    const detail::InstancePool& sfxResPool() const { return _sfxResPool; }
    int groundTests() const { return m_groundTests; }
    bool mainMoldelPending() const { return m_loads.pending(); }

protected:
    virtual void InitAnimation() {}
    virtual void UpdateAnimation(float deltaTime);
    virtual void LateUpdateAnimation(float /*deltaTime*/) {}
    virtual void DisposeAnimation();
    virtual void EnableAnimation() {}
    virtual void DisableAnimation() {}
    virtual void InitDisplay() {}
    virtual void UpdateDisplay(float deltaTime);
    virtual void LateUpdateDisplay(float /*deltaTime*/) {}
    virtual void DisposeDisplay() {}
    virtual void EnableDisplay() {}
    virtual void DisableDisplay() {}
    virtual void InitInput() {}
    virtual void UpdateInput(float /*deltaTime*/) {}
    virtual void LateUpdateInput(float /*deltaTime*/) {}
    virtual void DisposeInput() {}
    virtual void EnableInput() {}
    virtual void DisableInput() {}
    virtual void InitOrnament() {}
    virtual void UpdateOrnament(float deltaTime);
    virtual void LateUpdateOrnament(float /*deltaTime*/) {}
    virtual void DisposeOrnament();
    virtual void EnableOrnament() {}
    virtual void DisableOrnament() {}
    virtual void InitPhysics();
    virtual void UpdatePhysics(float /*deltaTime*/) {}
    virtual void LateUpdatePhysics(float deltaTime);
    virtual void DisposePhysics() {}
    virtual void EnablePhysics() {}
    virtual void DisablePhysics() {}
    virtual void InitResource() {}
    virtual void UpdateResource(float /*deltaTime*/) {}
    virtual void LateUpdateResource(float /*deltaTime*/) {}
    virtual void DisposeResource();
    virtual void EnableResource() {}
    virtual void DisableResource() {}
    virtual void OnMainMoldelLoaded(const Framework::Asset::AssetRequestPtr& request);
    virtual void InitSFX() {}
    virtual void UpdateSFX(float deltaTime);
    virtual void LateUpdateSFX(float /*deltaTime*/) {}
    virtual void DisposeSFX();
    virtual void EnableSFX() {}
    virtual void DisableSFX() {}
    void OnClickCollider(OrlaxEngine::Vector3 pos);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    std::unique_ptr<Framework::Animation::AnimationPlayer> _animPlayer;
    OrlaxEngine::Ref<OrlaxEngine::Animator> _animator;
    AnimToBePlayedByPlayer _animToBePlayedByPlayer;
    AnimToBePlayedByAnimator _animToBePlayedByAnimator;
    OrlaxEngine::Ref<EntityColliderCallback> _colliderCallbackComp;
    bool _createAnimPlayer = false;

private:
    void PushToPlayer(const AnimToBePlayedByPlayer& quest);
    // Back into its pool: detached (and deactivated unless only recycled for disposal).
    void Recycle(detail::InstancePool& pool, const std::string& path, OrlaxEngine::Zorvid* obj, bool hide);

    OrlaxEngine::Transform* _trans = nullptr;
    std::map<int32_t, OrnamentInfo> _ornamentInfos;
    detail::InstancePool _ornamentResPool;
    int32_t _curOrnamentID = 1;
    OrlaxEngine::Vector3 _lastPos;
    std::map<int32_t, SFXInfo> _sfxInfos;
    std::vector<int32_t> _infosToStop;
    detail::InstancePool _sfxResPool;
    int32_t _curSFXID = 1;
    detail::MoldelLoads m_loads;
    int m_groundTests = 0;
};

}  // namespace Gameplay::Entity
