#pragma once
// One visual effect of the effect manager: an object template loaded by path and instantiated
// once, placed every frame relative to a parent and a target, its particle systems and
// animators driven by its own clock (effect speed times the game's time scale), and, when it
// is parked, its listed leftovers detached so that it can be shown again at once. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/events/Event.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "resources/IAssetRequest.h"

namespace Orvane::Graphics {
class MaterialCustomTimer;
}

namespace Framework::Sfx {

class ParticleRemainer;

enum class e_SfxRotationType { Local = 0, World = 1 };
enum class e_SfxLinkType { None = 0, PosRotate = 1, PosOnly = 2, RotOnly = 3 };

class SfxPlayer {
public:
    SfxPlayer(int ID, std::string resPath);
    virtual ~SfxPlayer() = default;
    SfxPlayer(const SfxPlayer&) = delete;
    SfxPlayer& operator=(const SfxPlayer&) = delete;

    int ID = 0;
    float TTL = 0;
    float lifeTime = 0;
    OrlaxEngine::Event<int> OnStop;
    OrlaxEngine::Event<int> OnResReady;

    std::string resPath;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> sfxObj;
    OrlaxEngine::Ref<OrlaxEngine::Transform> sfxTrans;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::ParticleSystem>> particleSystemArray;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Animator>> animatorArray;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::TrailRenderer>> trailRendererArray;
    std::vector<float> trailRendererTimeArray;
    std::vector<OrlaxEngine::Ref<Orvane::Graphics::MaterialCustomTimer>> matCustomTimerArray;
    OrlaxEngine::Ref<ParticleRemainer> remainer;
    int m_loadState = 0;
    e_SfxLinkType linkType = e_SfxLinkType::None;
    std::string targetBone, parentBone;

    virtual float speed() const { return m_speed; }
    virtual void SetSpeed(float value);
    virtual bool visible() const { return m_visible; }
    virtual void SetVisible(bool value);
    virtual const std::string& layerName() const { return m_layerName; }
    virtual void SetLayerName(const std::string& value);
    virtual bool enabled() const { return m_enabled; }
    virtual void SetEnabled(bool value);
    virtual void OnAssetLoaded(const Framework::Asset::AssetRequestPtr& request);
    virtual void PostProcessAsset();
    virtual void ReleaseRes();
    virtual void SyncTransform();

    void LoadRes();
    // False when the instance is gone and the effect is not loading.
    bool LateTick(float fDeltaTime, float timeScale);
    void Stop();
    bool isExpire() const { return TTL > 0 && lifeTime >= TTL; }

    OrlaxEngine::Transform* parent() const { return m_parent.Get(); }
    void SetParent(OrlaxEngine::Transform* t) { m_parent = t; }
    OrlaxEngine::Transform* target() const { return m_target.Get(); }
    void SetTarget(OrlaxEngine::Transform* t) { m_target = t; }

    OrlaxEngine::Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(OrlaxEngine::Vector3 p);
    OrlaxEngine::Vector3 worldPosition() const { return m_worldPosition; }
    void SetWorldPosition(OrlaxEngine::Vector3 p);
    OrlaxEngine::Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(OrlaxEngine::Quaternion r);
    OrlaxEngine::Quaternion worldRotation() const { return m_worldRotation; }
    void SetWorldRotation(OrlaxEngine::Quaternion r);
    OrlaxEngine::Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(OrlaxEngine::Vector3 deg);
    OrlaxEngine::Vector3 worldEulerAngles() const;
    void SetWorldEulerAngles(OrlaxEngine::Vector3 deg);

    float timeScale() const { return m_timeScale; }
    float loadTimer() const { return m_loadTimer; }
    int tickCounter() const { return _tickCounter; }
    // The template could not be had: the effect ends at its next tick instead of loading forever.
    bool loadFailed() const { return m_loadFailed; }

protected:
    void CollectComponents();
    void UpdateSpeeds();
    void DetachLeftovers();

    float m_timeScale = 1;
    float m_speed = 1;
    bool m_visible = true;
    std::string m_layerName;
    bool m_enabled = true;
    int _tickCounter = 0;
    const int _trailDelayTick = 0;
    float m_loadTimer = 0;
    bool m_loadFailed = false;
    // Held while a template load is asked; a released or destroyed effect ignores its answer.
    std::shared_ptr<char> m_life;
    OrlaxEngine::Ref<OrlaxEngine::Transform> m_parent, m_target;
    OrlaxEngine::Vector3 m_localPosition, m_worldPosition;
    // Identity until set: an all-zero quaternion is no rotation at all.
    OrlaxEngine::Quaternion m_localRotation = OrlaxEngine::Quaternion::identity();
    OrlaxEngine::Quaternion m_worldRotation = OrlaxEngine::Quaternion::identity();
};

// An effect whose line renderers run from a point near the parent to the target.
class LineSfxPlayer : public SfxPlayer {
public:
    LineSfxPlayer(int ID, std::string resPath);

    std::vector<OrlaxEngine::Ref<OrlaxEngine::LineRenderer>> lineRendererArray;
    OrlaxEngine::Vector3 linePosi[2];

    void PostProcessAsset() override;
    void ReleaseRes() override;
    void SyncTransform() override;
};

}  // namespace Framework::Sfx
