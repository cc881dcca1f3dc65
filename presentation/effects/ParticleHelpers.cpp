/*
 * Per-frame timers and switches for particle effects, with the script functions that reach them.
 * The two leftover timers run on game time scale, frame time and their own speed multiplied
 * together, while the delay and disable timers count plain frame time. Script calls first turn the
 * object into its Transform and do nothing, or return 0, when there is none.
 */
#include "presentation/effects/ParticleHelpers.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/StaticLibBuilder.h"
#include "scriptapi/Util.h"

namespace Framework::Sfx {

using namespace OrlaxEngine;

namespace {
// The local static is built on first use, so a source can be set at any point of start-up. An
// empty function puts the scale back to 1.
std::function<float()>& TimeScaleSource() {
    static std::function<float()> source;
    return source;
}
}  // namespace

float GameTimeScale() {
    auto& source = TimeScaleSource();
    return source ? source() : 1.0f;
}

void SetGameTimeScaleSource(std::function<float()> source) {
    TimeScaleSource() = std::move(source);
}

void AutoDestroyParticle::Update() {
    ParticleSystem* ps = particle.Get();
    // Time is checked before it is added. With remainTime 0.5, speed 2 and frames of 0.1 s at
    // scale 1, the timer reads 0.2, 0.4, 0.6 and the fourth update destroys the object. At scale 0
    // the step is 0, so the leftover waits.
    if (!ps || _timer >= remainTime) {
        Object::Destroy(zorvid());
        return;
    }
    const float step = GameTimeScale() * Time::deltaTime() * speed;
    ps->Simulate(step, false, false, false);
    _timer += step;
}

void AutoDestroyTrail::Update() {
    if (!trail || _timer >= remainTime) {
        Object::Destroy(zorvid());
        return;
    }
    _timer += GameTimeScale() * Time::deltaTime() * speed;
}

void LogVisitedObject(const Transform& transform) {
    Debug::Log(transform.name());
}

void ParticleHelper::SetEmit(int count) {
    // Limits are read once, before they are zeroed; reading them again after SetEmit(0) would
    // record 0 and lose the real values. Systems added below the object later are not in the list.
    if (!m_recorded) {
        m_recorded = true;
        for (ParticleSystem* ps : GetComponentsInChildrenRecursive<ParticleSystem>(transform())) {
            particleInfos.push_back({ps, ps->main.maxParticles, &ps->main});
            ps->main.maxParticles = 0;
        }
    }
    // The count acts only as a switch: with recorded limits of 50 and 200, SetEmit(7) restores 50
    // and 200. Systems destroyed since the first call are skipped.
    for (ParticleInfo& info : particleInfos)
        if (ParticleSystem* ps = info.particle.Get()) ps->main.maxParticles = count != 0 ? info.maxCount : 0;
}

void ParticelDelay::OnEnable() {
    if (ParticleSystem* ps = particle.Get()) {
        ps->Stop();
        ps->Clear();
    }
    // Resetting both fields makes the delay run afresh each time the object is enabled.
    _timer = 0;
    _playing = false;
}

void ParticelDelay::OnDisable() {
    if (ParticleSystem* ps = particle.Get()) {
        ps->Stop();
        ps->Clear();
    }
}

void ParticelDelay::Update() {
    if (_playing) return;
    // The test comes before the addition, so frames of 0.04 s give 0.04, 0.08, 0.12 and the system
    // starts on the fourth update.
    if (_timer >= _delay) {
        if (ParticleSystem* ps = particle.Get()) ps->Play();
        _playing = true;
    }
    _timer += Time::deltaTime();
}

void DelayDisable::Update() {
    _timer += Time::deltaTime();
    // The current frame is added first, so a time of 0 deactivates the object on its first update.
    if (time <= _timer) zorvid()->SetActive(false);
}

void AutoDisable::Update() {
    // A timer at or below 0 is either disabled or has already fired, which keeps the action to
    // once per enabling.
    if (_timer <= 0) return;
    _timer -= Time::deltaTime();
    if (_timer > 0) return;
    if (destroy)
        Object::Destroy(zorvid());
    else
        zorvid()->SetActive(false);
}

void SetParticleEmit(Transform& transform, int count) {
    auto* helper = transform.GetComponent<ParticleHelper>();
    if (!helper) helper = transform.zorvid()->AddComponent<ParticleHelper>();
    helper->SetEmit(count);
}

void SetParticleLayer(Transform& transform, int layer) {
    Zorvid* z = transform.zorvid();
    if (!z->GetComponentInChildren<ParticleSystem>()) return;
    for (Renderer* r : z->GetComponentsInChildren<Renderer>()) r->sortingOrder = layer;
}

void ReplaceParticleTexture(Transform& transform, const Sprite* sprite) {
    if (!sprite || !transform.GetComponent<ParticleSystem>()) return;
    auto* renderer = transform.GetComponent<ParticleSystemRenderer>();
    if (!renderer) return;
    if (std::shared_ptr<Material> m = renderer->material()) m->SetTexture("_MainTex", sprite->texture);
}

std::optional<float> AutoDisableTime(Transform& transform) {
    if (auto* c = transform.GetComponent<AutoDisable>()) return c->delayTime;
    return std::nullopt;
}

namespace {

// Registration id shared by install and remove, so both act on the same binder entry.
int s_utilBinder = 0;

void BindUtilMembers(Orvane::Lua::LuaState& state) {
    using Orvane::Lua::Util;
    Orvane::Lua::StaticLibBuilder(state, "Orvane.Lua.Util")
        .Function("SetParticleEmit",
                  [](OrlaxEngine::Object* o, int count) {
                      if (Transform* t = Util::TransformOf(o)) SetParticleEmit(*t, count);
                  })
        .Function("SetParticleLayer",
                  [](OrlaxEngine::Object* o, int layer) {
                      if (Transform* t = Util::TransformOf(o)) SetParticleLayer(*t, layer);
                  })
        .Function("ReplaceParticleTexture",
                  [](OrlaxEngine::Object* o, OrlaxEngine::Sprite* sprite) {
                      if (Transform* t = Util::TransformOf(o)) ReplaceParticleTexture(*t, sprite);
                  })
        .Function("GetAutoDisableTime", [](OrlaxEngine::Object* o) {
            Transform* t = Util::TransformOf(o);
            // Scripts get 0 for a missing object, a missing AutoDisable and a delay of 0 alike.
            return t ? AutoDisableTime(*t).value_or(0.0f) : 0.0f;
        });
}

}  // namespace

void InstallEffectScriptServices() {
    Orvane::Lua::LuaBinder::AddOnce(s_utilBinder, &BindUtilMembers);
}

void RemoveEffectScriptServices() {
    Orvane::Lua::LuaBinder::RemoveOnce(s_utilBinder);
}

}  // namespace Framework::Sfx
