/*
 * Runs a game entity built around an asynchronously loaded main template, with ornaments and
 * effects attached from pools. The engine callbacks fan out to one hook per subsystem. Other code
 * sets pos and rot, and the display step eases the object towards them. Animation goes either
 * through an AnimationPlayer or straight to the animator, not both; a request made before either
 * exists is kept until a frame that can play it. Shown ornaments and effects are tracked by id in
 * maps and return to their pools when hidden, stopped or disposed.
 */
#include "gameplay/entity/CommonEntityController.h"

#include <utility>

#include "core/logging/CLogger.h"
#include "engine/objects/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Time.h"

namespace Gameplay::Entity {

using Framework::Animation::AnimationPlayer;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

CommonEntityController::CommonEntityController() = default;
CommonEntityController::~CommonEntityController() = default;

void CommonEntityController::Awake() {
    // Set before the hooks run, because placing the template and easing the display both work on
    // it.
    _trans = transform();
    InitPhysics();
    InitResource();
    InitAnimation();
    InitDisplay();
    InitInput();
    InitSFX();
    InitOrnament();
}

void CommonEntityController::OnEnable() {
    EnablePhysics();
    EnableResource();
    EnableAnimation();
    EnableDisplay();
    EnableInput();
    EnableSFX();
    EnableOrnament();
}

void CommonEntityController::Update() {
    const float dt = OrlaxEngine::Time::deltaTime();
    UpdatePhysics(dt);
    UpdateResource(dt);
    UpdateAnimation(dt);
    UpdateDisplay(dt);
    UpdateInput(dt);
    UpdateSFX(dt);
    UpdateOrnament(dt);
}

// Runs after the Update hooks, so a pos changed in any of them gets its ground test in the same
// frame.
void CommonEntityController::LateUpdate() {
    const float dt = OrlaxEngine::Time::deltaTime();
    LateUpdatePhysics(dt);
    LateUpdateResource(dt);
    LateUpdateAnimation(dt);
    LateUpdateDisplay(dt);
    LateUpdateInput(dt);
    LateUpdateSFX(dt);
    LateUpdateOrnament(dt);
}

void CommonEntityController::OnDisable() {
    DisablePhysics();
    DisableResource();
    DisableAnimation();
    DisableDisplay();
    DisableInput();
    DisableSFX();
    DisableOrnament();
}

void CommonEntityController::OnDestroy() {
    m_loads.Void();
    Dispose();
}

// Reverse order of Awake. Ornaments and effects may hang on the main template, so they go first,
// and the player goes before the template whose animator it drives.
void CommonEntityController::Dispose() {
    DisposeOrnament();
    DisposeSFX();
    DisposeInput();
    DisposeDisplay();
    DisposeAnimation();
    DisposeResource();
    DisposePhysics();
}

// Animation

void CommonEntityController::PushToPlayer(const AnimToBePlayedByPlayer& q) {
    if (q.animPathExt.empty())
        _animPlayer->PushAnimQuestAsync(q.animPath, q.transitionTime, q.replaySelf, q.startTime);
    else
        _animPlayer->PushAnimQuestAsyncWithExt(q.animPath, q.animPathExt, q.transitionTime, q.replaySelf,
                                               q.startTime);
}

// There is one waiting slot, so a second request made before the player exists replaces the first.
void CommonEntityController::PlayAnimationWithAnimPlayer(const std::string& animPath,
                                                         const std::string& animPathExt, float transitionTime,
                                                         bool replaySelf, float startTime) {
    const AnimToBePlayedByPlayer quest{true, animPath, animPathExt, transitionTime, replaySelf, startTime};
    if (!_animPlayer) {
        _animToBePlayedByPlayer = quest;
        return;
    }
    // Drops a request still waiting, which would otherwise start in the next update and override
    // this newer one.
    _animToBePlayedByPlayer.isValid = false;
    PushToPlayer(quest);
}

void CommonEntityController::PlayAnimationWithAnimator(int32_t stateHashName,
                                                       float normalizedTransitionDuration, int32_t layer,
                                                       float normalizedTimeOffset,
                                                       float normalizedTransitionTime) {
    // The player owns the animator, so a direct cross-fade is refused, not queued.
    if (_animPlayer) {
        Framework::Log::CLogger::LogError(
            "Failed to play animation with animator. The entity has an AnimationPlayer.");
        return;
    }
    if (OrlaxEngine::Animator* animator = _animator.Get()) {
        _animToBePlayedByAnimator.isValid = false;
        detail::CrossFade(*animator, stateHashName, normalizedTransitionDuration, layer,
                          normalizedTimeOffset);
        return;
    }
    // No animator yet: kept, again in a single slot, until UpdateAnimation finds one.
    _animToBePlayedByAnimator = {true,  stateHashName,        normalizedTransitionDuration,
                                 layer, normalizedTimeOffset, normalizedTransitionTime};
}

// Null while a player is in charge, so callers cannot drive the animator behind its back.
OrlaxEngine::Animator* CommonEntityController::GetAnimator() const {
    return _animPlayer ? nullptr : _animator.Get();
}

// Waiting requests outlive a template change, because neither LoadMainMoldel nor DisposeAnimation
// clears them; they play on the new template once it has loaded.
void CommonEntityController::UpdateAnimation(float deltaTime) {
    if (_animPlayer) {
        _animPlayer->Tick(deltaTime);
        if (_animToBePlayedByPlayer.isValid) {
            _animToBePlayedByPlayer.isValid = false;
            PushToPlayer(_animToBePlayedByPlayer);
        }
        return;
    }
    OrlaxEngine::Animator* animator = _animator.Get();
    if (!animator || !_animToBePlayedByAnimator.isValid) return;
    // Clearing the flag leaves the other fields intact, so q can still be read below.
    _animToBePlayedByAnimator.isValid = false;
    const AnimToBePlayedByAnimator& q = _animToBePlayedByAnimator;
    detail::CrossFade(*animator, q.stateHashName, q.normalizedTransitionDuration, q.layer,
                      q.normalizedTimeOffset);
}

void CommonEntityController::DisposeAnimation() {
    if (!_animPlayer) return;
    _animPlayer->Dispose();
    _animPlayer.reset();
}

// Display

void CommonEntityController::Sync() {
    if (!_trans || !IsAlive()) return;
    _trans->SetPosition(pos);
    _trans->SetRotation(rot);
}

void CommonEntityController::UpdateDisplay(float deltaTime) {
    // Frames elapsed at a nominal 60 per second: 1 for a frame of 1/60 s, 2 for 1/30 s. It keeps
    // the easing about equally fast at different frame rates.
    const float k = deltaTime * 60;
    detail::EasePosition(*_trans, pos, k * syncSpeed);
    detail::EaseRotation(*_trans, rot, k * syncSpeed);
}

// Physics

void CommonEntityController::InitPhysics() {
    pos = Vector3::zero();
    _lastPos = Vector3::zero();
    rot = Quaternion::identity();
    CheckOnTheGround();
}

void CommonEntityController::LateUpdatePhysics(float /*deltaTime*/) {
    // Saves the raycast while the entity stands still. _lastPos moves only when a test is made, so
    // slow drift adds up until it passes the threshold.
    if ((pos - _lastPos).sqrMagnitude() >= 1e-10f) CheckOnTheGround();
}

void CommonEntityController::CheckOnTheGround() {
    ++m_groundTests;
    const int mask = OrlaxEngine::LayerMask::GetMask({"WorldGroundCollider"});
    // The ray starts 10 above pos and is 100 long: at height 5 it runs from 15 down to -85. Ground
    // anywhere in that span counts, so the flag does not mean that the entity touches it.
    isOnTheGround =
        OrlaxEngine::Physics::Raycast(pos + Vector3{0, 10, 0}, Vector3::down(), 100, mask).has_value();
    _lastPos = pos;
}

// Main template

void CommonEntityController::LoadMainMoldel(const std::string& path, bool createAnimPlayer, bool async) {
    if (path.empty()) return;
    // Ornaments and effects may be parented below the old instance. Returning them to their pools
    // detaches them, so they are not destroyed along with it.
    if (mainMoldel) {
        HideAllOrnaments(false);
        StopAllSFX();
    }
    detail::DestroyAtOnce(mainMoldel);
    // Also a template still loading, or one whose load failed: its reference is ours.
    UnloadMainMoldel();
    // The old player drives the old template's animator; a new one comes with the new template.
    DisposeAnimation();
    _animator.Reset();
    // Must follow UnloadMainMoldel, which gives back the reference under the old path, and precede
    // the load, whose callback names the animation graph after the new one.
    mainMoldelPath = path;
    _createAnimPlayer = createAnimPlayer;
    m_loads.Load(path, async, this,
                 [this](const Framework::Asset::AssetRequestPtr& r) { OnMainMoldelLoaded(r); });
}

void CommonEntityController::UnloadMainMoldel() {
    m_loads.Void();
    detail::GiveBack(mainMoldelPath);
}

void CommonEntityController::OnMainMoldelLoaded(const Framework::Asset::AssetRequestPtr& request) {
    // The click callback holds a handle to the controller, not a bare pointer, and does nothing
    // once the controller is gone.
    const detail::PlacedMoldel placed = detail::PlaceMoldel(
        request, _trans, [self = OrlaxEngine::Ref<CommonEntityController>(this)](Vector3 p) {
            if (CommonEntityController* c = self.Get()) c->OnClickCollider(p);
        });
    // On failure onMainMoldelLoaded is not called. mainMoldelPath stays set, so the next unload
    // still gives the reference back.
    if (!placed.instance) return;
    mainMoldel = placed.instance;
    detail::TakeNamedParts(placed, boxCollider, _colliderCallbackComp);
    if (!_createAnimPlayer) {
        // If a player was asked for but the template has no animator, neither is set and animation
        // requests go on waiting.
        _animator = placed.animator;
    } else if (placed.animator) {
        const std::size_t slash = mainMoldelPath.rfind('/');
        // The name keeps its slash: "role/hero/body" gives "/body". A path without a slash is used
        // whole.
        const std::string graphName =
            slash == std::string::npos ? mainMoldelPath : mainMoldelPath.substr(slash);
        _animPlayer = std::make_unique<AnimationPlayer>(placed.animator, graphName);
    }
    // Comes last, so the callback finds the instance, its collider parts and its animation ready.
    if (onMainMoldelLoaded) onMainMoldelLoaded(this);
}

void CommonEntityController::OnClickCollider(Vector3 p) {
    if (onClickCollider) onClickCollider(p);
}

void CommonEntityController::DisposeResource() {
    // The instance goes first, then the reference to the asset it was made from.
    detail::DestroyAtOnce(mainMoldel);
    UnloadMainMoldel();
}

// Pooled instances

void CommonEntityController::Recycle(detail::InstancePool& pool, const std::string& path, Zorvid* obj,
                                     bool hide) {
    if (obj && hide) {
        obj->SetActive(false);
        obj->transform()->SetParent(nullptr);
    }
    pool.Put(path, obj);
}

// Takes an instance and puts it straight back switched off, so that a later ShowOrnament can find
// one waiting. No id is given out, and a path that yields nothing is skipped.
void CommonEntityController::PreLoadOrnament(const std::vector<std::string>& ornamentPaths) {
    for (const std::string& path : ornamentPaths) {
        Zorvid* obj = _ornamentResPool.Take(path);
        if (!obj) continue;
        obj->SetActive(false);
        _ornamentResPool.Put(path, obj);
    }
}

int32_t CommonEntityController::ShowOrnament(const std::string& path, Transform* handleTransRoot,
                                             const std::string& handleTransPath, Vector3 localPosition,
                                             Quaternion localRotation, bool createAnimPlayer) {
    Zorvid* obj = _ornamentResPool.Take(path);
    // 0 tells the caller that nothing was shown; no id is used up.
    if (!obj) return 0;
    OrnamentInfo info;
    info.id = _curOrnamentID++;
    info.path = path;
    info.obj = obj;
    if (createAnimPlayer) {
        if (auto* animator = obj->GetComponentInChildren<OrlaxEngine::Animator>(true))
            info.animPlayer = std::make_unique<AnimationPlayer>(
                animator, zorvid()->name() + "Ornament" + std::to_string(info.id));
    }
    detail::Attach(*obj, handleTransRoot, handleTransPath, localPosition, localRotation);
    const int32_t id = info.id;
    _ornamentInfos.emplace(id, std::move(info));
    // Switched on only after it is attached and recorded, so scripts that start now see the right
    // parent and can already be found by id.
    obj->SetActive(true);
    return id;
}

void CommonEntityController::HideOrnament(int32_t id, bool destroy) {
    auto it = _ornamentInfos.find(id);
    if (it == _ornamentInfos.end()) return;
    // Taken out of the map before the instance is switched off, since its scripts may call back
    // and hide the same id; that call then finds nothing.
    OrnamentInfo info = std::move(it->second);
    _ornamentInfos.erase(it);
    if (info.animPlayer) info.animPlayer->Dispose();
    Recycle(_ornamentResPool, info.path, info.obj.Get(), true);
    // Acts on the pool's queue for the whole path, not just on the instance hidden here.
    if (destroy) _ornamentResPool.DestroyQueue(info.path);
}

void CommonEntityController::HideAllOrnaments(bool destroy) {
    // Taken out first: a hidden instance's own scripts may call back into this controller.
    std::map<int32_t, OrnamentInfo> shown;
    shown.swap(_ornamentInfos);
    for (auto& [id, info] : shown) {
        if (info.animPlayer) info.animPlayer->Dispose();
        Recycle(_ornamentResPool, info.path, info.obj.Get(), true);
    }
    if (destroy) _ornamentResPool.DestroyAll();
}

// Null for an unknown id, and also for a known one whose object has been destroyed.
Zorvid* CommonEntityController::GetOrnamentObj(int32_t id) const {
    auto it = _ornamentInfos.find(id);
    return it == _ornamentInfos.end() ? nullptr : it->second.obj.Get();
}

void CommonEntityController::PlayOrnamentAnimationWithAnimPlayer(int32_t id, const std::string& animPath,
                                                                 const std::string& animPathExt,
                                                                 float transitionTime, bool replaySelf,
                                                                 float startTime) {
    auto it = _ornamentInfos.find(id);
    // Nothing is queued here, unlike for the main template: a request for an unknown id or an
    // ornament without a player is dropped.
    if (it == _ornamentInfos.end() || !it->second.animPlayer) return;
    AnimationPlayer& player = *it->second.animPlayer;
    if (animPathExt.empty())
        player.PushAnimQuest(animPath, transitionTime, replaySelf, startTime);
    else
        player.PushAnimQuestWithExt(animPath, animPathExt, transitionTime, replaySelf, startTime);
}

void CommonEntityController::PlayOrnamentAnimationWithAnimator(int32_t id, int32_t stateHashName,
                                                               float normalizedTransitionDuration,
                                                               int32_t layer, float normalizedTimeOffset,
                                                               float /*normalizedTransitionTime*/) {
    auto it = _ornamentInfos.find(id);
    if (it == _ornamentInfos.end()) return;
    if (it->second.animPlayer) {
        Framework::Log::CLogger::LogError(
            "Failed to play animation with animator. The ornament has an AnimationPlayer.");
        return;
    }
    Zorvid* obj = it->second.obj.Get();
    // Looks for the animator on the ornament's own object, whereas ShowOrnament also searches the
    // children for its player.
    if (auto* animator = obj ? obj->GetComponent<OrlaxEngine::Animator>() : nullptr)
        detail::CrossFade(*animator, stateHashName, normalizedTransitionDuration, layer,
                          normalizedTimeOffset);
}

void CommonEntityController::UpdateOrnament(float deltaTime) {
    for (auto& [id, info] : _ornamentInfos)
        if (info.animPlayer) info.animPlayer->Tick(deltaTime);
}

// Players are disposed before the pool destroys the instances whose animators they drive.
void CommonEntityController::DisposeOrnament() {
    std::map<int32_t, OrnamentInfo> shown;
    shown.swap(_ornamentInfos);
    for (auto& [id, info] : shown) {
        if (info.animPlayer) info.animPlayer->Dispose();
        Recycle(_ornamentResPool, info.path, info.obj.Get(), false);
    }
    _ornamentResPool.DestroyAll();
}

// Works like PreLoadOrnament, on the effects' own pool.
void CommonEntityController::PreLoadSFX(const std::vector<std::string>& sfxPaths) {
    for (const std::string& path : sfxPaths) {
        Zorvid* obj = _sfxResPool.Take(path);
        if (!obj) continue;
        obj->SetActive(false);
        _sfxResPool.Put(path, obj);
    }
}

// Returns an id for StopSFX, or 0 when the pool has no instance to give. A negative duration plays
// until stopped, and 0 ends at the next update.
int32_t CommonEntityController::PlaySFX(const std::string& path, float duration, Transform* handleTransRoot,
                                        const std::string& handleTransPath, Vector3 localPosition,
                                        Quaternion localRotation) {
    Zorvid* obj = _sfxResPool.Take(path);
    if (!obj) return 0;
    SFXInfo info;
    info.id = _curSFXID++;
    info.path = path;
    info.duration = duration;
    info.obj = obj;
    detail::Attach(*obj, handleTransRoot, handleTransPath, localPosition, localRotation);
    const int32_t id = info.id;
    _sfxInfos.emplace(id, std::move(info));
    obj->SetActive(true);
    return id;
}

void CommonEntityController::StopSFX(int32_t id) {
    auto it = _sfxInfos.find(id);
    if (it == _sfxInfos.end()) return;
    // Forgotten before it is hidden: the instance's own scripts may call back into this controller.
    SFXInfo info = std::move(it->second);
    _sfxInfos.erase(it);
    Recycle(_sfxResPool, info.path, info.obj.Get(), true);
}

// Swaps the map out first, so an instance that calls back while being hidden cannot disturb the
// loop.
void CommonEntityController::StopAllSFX() {
    std::map<int32_t, SFXInfo> shown;
    shown.swap(_sfxInfos);
    for (auto& [id, info] : shown) Recycle(_sfxResPool, info.path, info.obj.Get(), true);
}

void CommonEntityController::UpdateSFX(float deltaTime) {
    // Expired ids are collected first, because StopSFX erases from the map being walked.
    _infosToStop.clear();
    for (auto& [id, info] : _sfxInfos) {
        info.playedTime += deltaTime;
        // Effects end on the first frame at or past their time: a duration of 1 with frames of 0.4
        // s stops at 1.2.
        if (info.duration >= 0 && info.playedTime >= info.duration) _infosToStop.push_back(id);
    }
    // An id that a script has already stopped during this loop is ignored by StopSFX.
    for (int32_t id : _infosToStop) StopSFX(id);
}

void CommonEntityController::DisposeSFX() {
    std::map<int32_t, SFXInfo> shown;
    shown.swap(_sfxInfos);
    // Waiting and playing instances both end up in the pool, so the DestroyAll below covers them
    // together.
    for (auto& [id, info] : shown) Recycle(_sfxResPool, info.path, info.obj.Get(), false);
    _sfxResPool.DestroyAll();
}

}  // namespace Gameplay::Entity
