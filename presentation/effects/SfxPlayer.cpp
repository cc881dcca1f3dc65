/*
 * Drives one effect from load request to release. LoadRes asks for the template, OnAssetLoaded
 * makes the instance, and PostProcessAsset gathers its components and moves them on by the time
 * the load took. After that LateTick advances the clock, places the instance and steps its
 * particles, while SetEnabled restarts it for a play or hides it for parking. Settings made before
 * the instance exists are stored and applied when it arrives. The pose is held both relative to
 * the parent and in world space, and SyncTransform writes the world pair to the instance.
 */
#include "presentation/effects/SfxPlayer.h"

#include <cmath>
#include <type_traits>

#include "core/extensions/ZorvidExtensiton.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/LayerMask.h"
#include "engine/runtime/Debug.h"
#include "graphics/MaterialCustomTimer.h"
#include "presentation/audio/AudioAssets.h"
#include "presentation/effects/ParticleHelpers.h"
#include "presentation/effects/SfxManager.h"

namespace Framework::Sfx {

using namespace OrlaxEngine;
using Orvane::Graphics::MaterialCustomTimer;

namespace {

// Particles with trails or in world space would leave marks on the way from an old place to a new
// one. SetEnabled therefore keeps such systems stopped and the first LateTick starts them, after
// the effect has been placed.
bool StartsLate(const ParticleSystem& ps) {
    return ps.trails.enabled || ps.main.simulationSpace == ParticleSystemSimulationSpace::World;
}

void ApplyLayer(Zorvid* obj, const std::string& layerName) {
    if (!obj || layerName.empty()) return;
    // A name the project does not define leaves the layers as they are.
    if (const int layer = LayerMask::NameToLayer(layerName); layer >= 0)
        ZorvidExtensiton::SetLayer(obj, layer);
}

template <class T>
std::vector<Ref<T>> Collect(Zorvid& root) {
    std::vector<Ref<T>> out;
    for (T* c : root.GetComponentsInChildren<T>(false)) out.emplace_back(c);
    return out;
}

// A stand-in at the listed object's place that takes over its role in the template, so the
// original can finish as a leftover.
Zorvid* CopyInPlace(const Component& listed) {
    Transform* from = listed.transform();
    Zorvid* copy = Zorvid::Create(listed.zorvid()->name());
    copy->SetLayer(listed.zorvid()->layer());
    copy->transform()->SetParent(from->parent(), true);
    copy->transform()->SetPositionAndRotation(from->position(), from->rotation());
    copy->transform()->SetLocalScale(from->localScale());
    return copy;
}

void CopyRenderer(const Renderer& from, Renderer& to) {
    to.sharedMaterials = from.sharedMaterials;
    to.SetEnabled(from.enabled());
}

ParticleSystem* CopyParticleSystem(const ParticleSystem& from) {
    Zorvid* copy = CopyInPlace(from);
    auto* ps = copy->AddComponent<ParticleSystem>();
    ps->main = from.main;
    ps->emission = from.emission;
    ps->trails = from.trails;
    ps->collision = from.collision;
    ps->forceOverLifetime = from.forceOverLifetime;
    if (auto* r = from.GetComponent<ParticleSystemRenderer>())
        CopyRenderer(*r, *copy->AddComponent<ParticleSystemRenderer>());
    return ps;
}

TrailRenderer* CopyTrail(const TrailRenderer& from) {
    auto* trail = CopyInPlace(from)->AddComponent<TrailRenderer>();
    CopyRenderer(from, *trail);
    // This is the time as last scaled by UpdateSpeeds. The unscaled value stays in
    // trailRendererTimeArray, which remains valid because Replace keeps the index.
    trail->time = from.time;
    trail->minVertexDistance = from.minVertexDistance;
    trail->emitting = from.emitting;
    trail->autodestruct = from.autodestruct;
    trail->startWidth = from.startWidth;
    trail->endWidth = from.endWidth;
    return trail;
}

template <class T>
void Replace(std::vector<Ref<T>>& list, T* old, T* replacement) {
    for (auto& r : list)
        if (r.Get() == old) r = replacement;
}

float Normalised(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which must read as 0. An
    // ordinary case is -90, which becomes 270.
    return d >= 360.0f ? 0.0f : d;
}

Vector3 NormalisedEuler(Vector3 e) {
    return {Normalised(e.x), Normalised(e.y), Normalised(e.z)};
}

}  // namespace

SfxPlayer::SfxPlayer(int id, std::string path) : ID(id), resPath(std::move(path)) {}

void SfxPlayer::LoadRes() {
    // The state is 0 before a load is asked, 1 once it is asked and 2 when the instance is ready.
    // A failed load stays at 1, so it is not asked again until ReleaseRes sets 0.
    if (m_loadState != 0) return;
    m_loadState = 1;
    m_loadTimer = 0;
    m_loadFailed = false;
    // Made before the request because the callback takes a weak reference to it. The captured this
    // may be used just while that reference is alive.
    m_life = std::make_shared<char>();
    auto request = Framework::Audio::IAudioAssets::Current().LoadAssetAsync(
        resPath, AssetType::Of<Moldel>(),
        [this, life = std::weak_ptr<char>(m_life)](const Framework::Asset::AssetRequestPtr& r) {
            if (!life.expired()) OnAssetLoaded(r);
        });
    if (!request) m_loadFailed = true;  // unknown path: no completion will come
}

void SfxPlayer::OnAssetLoaded(const Framework::Asset::AssetRequestPtr& request) {
    auto moldel = request && !request->hasError() ? request->GetAsset<Moldel>() : nullptr;
    // Covers a null request, a request error and an asset of another type alike. The flag ends
    // nothing by itself: LateTick returns false from then on and its caller stops the effect.
    if (!moldel) {
        Debug::LogError("Load Sfx Failed:" + resPath + " -> " + (request ? request->error() : std::string()));
        m_loadFailed = true;
        return;
    }
    Zorvid* obj = moldel->Instantiate();
    if (!obj) {
        Debug::LogError("Load Sfx Failed:" + resPath + " -> ");
        m_loadFailed = true;
        return;
    }
    sfxObj = obj;
    // A layer name given during the load had no object to act on, so it is applied now.
    ApplyLayer(obj, m_layerName);
    Object::DontDestroyOnLoad(obj);
    sfxTrans = obj->transform();
    PostProcessAsset();
}

void SfxPlayer::CollectComponents() {
    Zorvid& root = *sfxObj;
    particleSystemArray = Collect<ParticleSystem>(root);
    animatorArray = Collect<Animator>(root);
    trailRendererArray = Collect<TrailRenderer>(root);
    matCustomTimerArray = Collect<MaterialCustomTimer>(root);
    remainer = root.GetComponentInChildren<ParticleRemainer>(false);
}

void SfxPlayer::PostProcessAsset() {
    CollectComponents();
    SyncTransform();
    for (auto& r : particleSystemArray) {
        if (ParticleSystem* ps = r.Get()) {
            ps->Stop();
            // The effect's clock ran during the load, and the system is handed that time so that a
            // slow load does not delay the effect.
            ps->Simulate(m_loadTimer, false, true, true);
        }
    }
    for (auto& r : animatorArray) {
        if (Animator* a = r.Get()) {
            const AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
            // The start is a fraction of the state's length: 0.5 seconds of loading in a 2 second
            // state gives 0.25. A state without length starts at 0 instead of dividing by zero.
            a->Play(state.fullPathHash, 0, state.length > 0 ? m_loadTimer / state.length : 0.0f);
        }
    }
    trailRendererTimeArray.clear();
    for (auto& r : trailRendererArray) {
        TrailRenderer* t = r.Get();
        // Taken before UpdateSpeeds overwrites the trail times, or a scaled value would become the
        // base. A missing trail stores 0 so that both arrays keep the same indexes.
        trailRendererTimeArray.push_back(t ? t->time : 0.0f);
        if (t) t->SetEnabled(false);
    }
    // A speed or time scale received while loading would otherwise wait for its next change.
    UpdateSpeeds();
    m_loadState = 2;
    // Replays the flag stored during the load, so an effect parked before its template arrived is
    // hidden at once.
    SetEnabled(m_enabled);
    // Each listener serves one load. A parked player that is played again keeps its instance and
    // does not raise this event.
    if (OnResReady.Count() > 0) OnResReady.Invoke(ID);
    OnResReady.Clear();
}

bool SfxPlayer::LateTick(float fDeltaTime, float timeScale) {
    if (timeScale != m_timeScale) {
        m_timeScale = timeScale;
        UpdateSpeeds();
    }
    // Effect time for this frame: a speed of 2, a frame of 0.02 seconds and a time scale of 0.5
    // give 0.02.
    const float d = m_speed * fDeltaTime * m_timeScale;
    if (m_loadState == 1) m_loadTimer += d;
    Zorvid* obj = sfxObj.Get();
    // Without an instance the effect is worth keeping just while its load can still succeed. This
    // return also keeps loading time out of lifeTime, so it does not use up the TTL.
    if (!obj) return m_loadState == 1 && !m_loadFailed;
    if (obj->activeInHierarchy()) lifeTime += d;
    SyncTransform();
    // SetEnabled(true) sets the counter back to 0, so this holds on the first tick of each play.
    // Trails are cleared and shown after SyncTransform, which avoids a streak from the previous
    // place.
    const bool firstTick = _tickCounter == _trailDelayTick;
    if (firstTick) {
        for (auto& r : trailRendererArray) {
            if (TrailRenderer* t = r.Get()) {
                t->Clear();
                t->SetEnabled(true);
            }
        }
    }
    for (auto& r : particleSystemArray) {
        ParticleSystem* ps = r.Get();
        if (!ps) continue;
        if (firstTick && StartsLate(*ps)) {
            ps->Play();
            // A late starter is given the whole lifeTime rather than this frame's step, which
            // brings it level with the systems that were not held back.
            ps->Simulate(lifeTime, false, true, true);
        } else {
            ps->Simulate(d, false, false, false);
        }
    }
    ++_tickCounter;
    return true;
}

// The listed object leaves the effect keeping its world pose and finishes on a leftover timer;
// its copy takes its place in the effect's list and in the remainer's.
template <class TLeftover, class T>
void DetachOne(Ref<T>& entry, T* copy, std::vector<Ref<T>>& effectList, float remainTime, float speed) {
    // The caller has checked that the entry is set and has made the copy while the original still
    // had its parent, since CopyInPlace reads the parent from it.
    T* listed = entry.Get();
    listed->transform()->SetParent(nullptr, true);
    Replace(effectList, listed, copy);
    entry = copy;
    auto* leftover = listed->zorvid()->template AddComponent<TLeftover>();
    if constexpr (std::is_same_v<TLeftover, AutoDestroyParticle>)
        leftover->particle = listed;
    else
        leftover->trail = listed;
    leftover->remainTime = remainTime;
    leftover->speed = speed;
    // Registration lets StopAllSfx destroy the leftover before its own time is up.
    if (SfxManager* m = SfxManager::Current()) m->RegisterAutoDestroyObject(leftover);
}

void SfxPlayer::DetachLeftovers() {
    ParticleRemainer* rem = remainer.Get();
    if (!rem) return;
    // A paused effect has speed 0, which would hand its leftovers a clock that stands still.
    const float leftoverSpeed = m_speed == 0 ? 1.0f : m_speed;
    for (auto& entry : rem->particles) {
        ParticleSystem* ps = entry.Get();
        // Only world-space systems without trails are handed over; the others stay with the effect
        // and are hidden along with it.
        if (!ps || ps->trails.enabled || ps->main.simulationSpace != ParticleSystemSimulationSpace::World)
            continue;
        DetachOne<AutoDestroyParticle>(entry, CopyParticleSystem(*ps), particleSystemArray, rem->remainTime,
                                       leftoverSpeed);
    }
    for (auto& entry : rem->trails)
        if (TrailRenderer* trail = entry.Get())
            DetachOne<AutoDestroyTrail>(entry, CopyTrail(*trail), trailRendererArray, rem->remainTime,
                                        leftoverSpeed);
}

void SfxPlayer::SetEnabled(bool value) {
    m_enabled = value;
    // Without an instance the stored flag is enough, because PostProcessAsset calls this method
    // again.
    if (!sfxObj) return;
    if (value)
        SyncTransform();
    else
        DetachLeftovers();
    SetVisible(value);
    if (value) {
        _tickCounter = 0;
        for (auto& r : particleSystemArray) {
            ParticleSystem* ps = r.Get();
            // World-space systems without trails are skipped here; the last loop stops and clears
            // them, and the first tick starts them.
            if (!ps ||
                !(ps->trails.enabled || ps->main.simulationSpace != ParticleSystemSimulationSpace::World))
                continue;
            ps->Stop();
            ps->Clear();
            ps->Simulate(0, false, true, true);
        }
    }
    for (auto& r : trailRendererArray)
        if (TrailRenderer* t = r.Get()) t->SetEnabled(false);
    for (auto& r : particleSystemArray) {
        ParticleSystem* ps = r.Get();
        if (!ps || !StartsLate(*ps)) continue;
        ps->Stop();
        ps->Clear();
    }
}

void SfxPlayer::SetVisible(bool value) {
    m_visible = value;
    // The object is touched just when its own active flag differs, so repeated calls cost nothing.
    if (Zorvid* obj = sfxObj.Get(); obj && obj->activeSelf() != value) obj->SetActive(value);
}

void SfxPlayer::SetLayerName(const std::string& value) {
    if (value == m_layerName) return;
    m_layerName = value;
    ApplyLayer(sfxObj.Get(), m_layerName);
}

void SfxPlayer::SetSpeed(float value) {
    m_speed = value;
    UpdateSpeeds();
}

void SfxPlayer::UpdateSpeeds() {
    if (!sfxObj) return;
    const float s = m_timeScale * m_speed;
    for (auto& r : animatorArray)
        if (Animator* a = r.Get()) a->speed = s;
    // A trail's time shrinks as the speed grows: a base of 1 second at a combined speed of 2
    // becomes 0.5. Working from the stored base keeps repeated changes from adding up.
    for (std::size_t i = 0; i < trailRendererArray.size(); ++i)
        if (TrailRenderer* t = trailRendererArray[i].Get(); t && i < trailRendererTimeArray.size())
            t->time = trailRendererTimeArray[i] / s;
    for (auto& r : matCustomTimerArray)
        if (MaterialCustomTimer* m = r.Get()) m->SetSpeed(s);
}

// With no parent the last world pose is simply written again. A link type that leaves out position
// or rotation keeps that half as it was last set, so an effect linked by None stays where it was
// placed.
void SfxPlayer::SyncTransform() {
    if (Transform* p = m_parent.Get()) {
        const bool followPos = linkType == e_SfxLinkType::PosRotate || linkType == e_SfxLinkType::PosOnly;
        const bool followRot = linkType == e_SfxLinkType::PosRotate || linkType == e_SfxLinkType::RotOnly;
        if (followPos) m_worldPosition = p->TransformPoint(m_localPosition);
        if (followRot) {
            // A target takes precedence over the parent's rotation and the local one. The
            // direction starts at m_worldPosition, so the position has to be updated first.
            if (Transform* t = m_target.Get())
                m_worldRotation = Quaternion::LookRotation(t->position() - m_worldPosition, Vector3::up());
            else
                m_worldRotation = p->rotation() * m_localRotation;
        }
    }
    if (Transform* t = sfxTrans.Get()) t->SetPositionAndRotation(m_worldPosition, m_worldRotation);
}

void SfxPlayer::Stop() {
    if (OnStop.Count() > 0) OnStop.Invoke(ID);
    OnStop.Clear();
}

void SfxPlayer::ReleaseRes() {
    // Dropping this first makes a load answer still on its way find nothing to act on. The state
    // of 0 then allows a fresh LoadRes.
    m_life.reset();
    m_loadState = 0;
    m_loadFailed = false;
    particleSystemArray.clear();
    animatorArray.clear();
    trailRendererArray.clear();
    m_parent.Reset();
    m_target.Reset();
    if (Zorvid* obj = sfxObj.Get()) Object::Destroy(obj);
    sfxObj.Reset();
    sfxTrans.Reset();
}

void SfxPlayer::SetLocalPosition(Vector3 p) {
    // The world value is computed once, from the current parent. A later SetParent does not redo
    // it, so callers set the parent first.
    m_localPosition = p;
    Transform* parent = m_parent.Get();
    m_worldPosition = parent ? parent->TransformPoint(p) : p;
}

void SfxPlayer::SetWorldPosition(Vector3 p) {
    m_worldPosition = p;
    Transform* parent = m_parent.Get();
    m_localPosition = parent ? parent->InverseTransformPoint(p) : p;
}

void SfxPlayer::SetLocalRotation(Quaternion r) {
    m_localRotation = r;
    Transform* parent = m_parent.Get();
    m_worldRotation = parent ? parent->rotation() * r : r;
}

void SfxPlayer::SetWorldRotation(Quaternion r) {
    m_worldRotation = r;
    Transform* parent = m_parent.Get();
    // Solves world = parent * local for the local part, so the inverse stands on the left;
    // quaternion products cannot be reordered.
    m_localRotation = parent ? Quaternion::Inverse(parent->rotation()) * r : r;
}

Vector3 SfxPlayer::localEulerAngles() const {
    return NormalisedEuler(m_localRotation.eulerAngles());
}
void SfxPlayer::SetLocalEulerAngles(Vector3 deg) {
    SetLocalRotation(Quaternion::Euler(deg));
}
Vector3 SfxPlayer::worldEulerAngles() const {
    return NormalisedEuler(m_worldRotation.eulerAngles());
}
void SfxPlayer::SetWorldEulerAngles(Vector3 deg) {
    m_worldRotation = Quaternion::Euler(deg);
}

LineSfxPlayer::LineSfxPlayer(int id, std::string path) : SfxPlayer(id, std::move(path)) {}

void LineSfxPlayer::PostProcessAsset() {
    // Collected before the base call, because that call runs the overridden SyncTransform, which
    // needs the list to give the lines their first points.
    lineRendererArray = Collect<LineRenderer>(*sfxObj);
    SfxPlayer::PostProcessAsset();
}

void LineSfxPlayer::ReleaseRes() {
    SfxPlayer::ReleaseRes();
    lineRendererArray.clear();
}

void LineSfxPlayer::SyncTransform() {
    Transform* p = m_parent.Get();
    Transform* t = m_target.Get();
    // A line needs both ends. If either is missing the renderers keep the points they last had.
    if (!p || !t) return;
    // The local position is an offset in the parent's space and moves just the start of the line;
    // the other end sits on the target itself. The link type plays no part here.
    linePosi[0] = p->TransformPoint(m_localPosition);
    linePosi[1] = t->position();
    for (auto& r : lineRendererArray) {
        if (LineRenderer* line = r.Get()) {
            line->SetPositionCount(2);
            line->SetPosition(0, linePosi[0]);
            line->SetPosition(1, linePosi[1]);
        }
    }
}

}  // namespace Framework::Sfx
