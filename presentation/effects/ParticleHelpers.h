#pragma once
// Components that object templates carry (or the host adds) to steer particle systems and
// trails: an effect's leftover list, the two timers that keep a detached leftover alive for a
// while, a switch for every particle system below an object, a delayed start and a timed
// deactivation. Main thread only.
#include <functional>
#include <optional>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"

namespace Framework::Sfx {

// The game's time scale the leftovers run on (0 while paused); 1 while no game object
// installed one.
float GameTimeScale();
void SetGameTimeScaleSource(std::function<float()> source);

// The particle systems and trails of a template that outlive the effect when it is parked.
class ParticleRemainer : public OrlaxEngine::Component {
public:
    float remainTime = 0.5f;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::ParticleSystem>> particles;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::TrailRenderer>> trails;
};

// A detached leftover's clock: remainTime seconds of the effect's clock at `speed`.
class LeftoverTimer : public OrlaxEngine::Component {
public:
    float remainTime = 0;
    float speed = 1;
    float timer() const { return _timer; }

protected:
    float _timer = 0;
};

// A detached particle system running on the effect's clock for remainTime, then destroyed.
class AutoDestroyParticle : public LeftoverTimer {
public:
    OrlaxEngine::Ref<OrlaxEngine::ParticleSystem> particle;

protected:
    void Update() override;
};

// A detached trail kept for remainTime of the effect's clock; the trail fades by the engine's.
class AutoDestroyTrail : public LeftoverTimer {
public:
    OrlaxEngine::Ref<OrlaxEngine::TrailRenderer> trail;

protected:
    void Update() override;
};

class ParticleHelper : public OrlaxEngine::Component {
public:
    struct ParticleInfo {
        OrlaxEngine::Ref<OrlaxEngine::ParticleSystem> particle;
        int maxCount = 0;
        OrlaxEngine::ParticleSystem::MainModule* main = nullptr;
    };
    // 0 silences every system below the object without stopping it; any other count gives
    // back the limits they had at the first call.
    void SetEmit(int count);

    // Own object first, then each child's walk in child order, inactive objects included;
    // every visited object's name goes to the information log.
    template <class T>
    static std::vector<T*> GetComponentsInChildrenRecursive(OrlaxEngine::Transform* transform);

private:
    std::vector<ParticleInfo> particleInfos;
    bool m_recorded = false;
};

// Starts its particle system once 0.1 s of frames have passed since it was enabled.
class ParticelDelay : public OrlaxEngine::Component {
public:
    OrlaxEngine::Ref<OrlaxEngine::ParticleSystem> particle;
    int delayTicks = 1;  // kept for the templates that set it

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float _delay = 0.1f;
    float _timer = 0;
    bool _playing = false;
};

// Deactivates its object `time` seconds of frame time after it was enabled.
class DelayDisable : public OrlaxEngine::Component {
public:
    float time = 0;

protected:
    void OnEnable() override { _timer = 0; }
    void Update() override;

private:
    float _timer = 0;
};

// Deactivates (or destroys) its object delayTime seconds after it was enabled; a delay of 0 or
// less never fires.
class AutoDisable : public OrlaxEngine::Component {
public:
    float delayTime = 0;
    bool destroy = false;

protected:
    void OnEnable() override { _timer = delayTime; }
    void Update() override;

private:
    float _timer = 0;
};

void LogVisitedObject(const OrlaxEngine::Transform& transform);

template <class T>
std::vector<T*> ParticleHelper::GetComponentsInChildrenRecursive(OrlaxEngine::Transform* transform) {
    std::vector<T*> out;
    if (!transform) return out;
    LogVisitedObject(*transform);
    for (T* c : transform->zorvid()->template GetComponents<T>()) out.push_back(c);
    for (int i = 0; i < transform->childCount(); ++i) {
        auto below = GetComponentsInChildrenRecursive<T>(transform->GetChild(i));
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// The scripts' Util.SetParticleEmit: gets or adds the object's ParticleHelper and sets its emit.
void SetParticleEmit(OrlaxEngine::Transform& transform, int count);
// The scripts' Util.GetAutoDisableTime (0 there for none): the object's AutoDisable delay.
std::optional<float> AutoDisableTime(OrlaxEngine::Transform& transform);
// The scripts' Util.SetParticleLayer: when the object or an active descendant has a particle
// system, every active renderer on the object and below it draws in that sorting order.
void SetParticleLayer(OrlaxEngine::Transform& transform, int layer);
// The scripts' Util.ReplaceParticleTexture: the material of the object's own particle renderer
// shows the sprite's texture; nothing without a particle system, its renderer or a sprite.
void ReplaceParticleTexture(OrlaxEngine::Transform& transform, const OrlaxEngine::Sprite* sprite);
// Adds the four members to the scripts' Orvane.Lua.Util of every state made from then on.
void InstallEffectScriptServices();
void RemoveEffectScriptServices();

}  // namespace Framework::Sfx
