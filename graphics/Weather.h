/*
 * Holds the settings that content fills in and the scene links the weather code works on. Rain
 * compares its intensity with the last one applied on every update, so a change shows at once,
 * while Snow reads its settings only when CreateSnow runs. WetnessController pushes its value each
 * frame.
 */
#pragma once
// Weather components placed by content: a rain rig of falling drop meshes that tilts against the
// local wind, snow particles chosen by intensity, and the global surface wetness.
#include <memory>
#include <vector>

#include "engine/assets/Moldel.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Mesh.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"

namespace Orvane::Graphics::WeatherSystem {

enum class RAIN_INTENSITY { NONE = 0, LIGHT = 1, MODERATE = 2, HEAVY = 3 };

class Rain : public OrlaxEngine::Component {
public:
    RAIN_INTENSITY intensity = RAIN_INTENSITY::NONE;
    // Units per second along local Y. It is negative because Update adds it and wraps a drop only
    // at or below swapThresholdPosY.
    float dropSpeed = -1;
    float swapThresholdPosY = -15;
    float swapStartPosY = 5;
    std::vector<std::shared_ptr<OrlaxEngine::Mesh>> rainMeshes;  // LIGHT, MODERATE, HEAVY
    void GetObjects();

    const std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>>& rainDrops() const { return _rainDrops; }
    const std::vector<OrlaxEngine::Transform*>& splashes() const { return _splashes; }

protected:
    // Each enable searches afresh, so drops added while the rig was off are picked up.
    void OnEnable() override { GetObjects(); }
    void Update() override;

private:
    // Weak links: content may remove a drop or the "Rain" child while the rig runs.
    std::vector<OrlaxEngine::Ref<OrlaxEngine::MeshFilter>> _rainDropMeshFilters;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>> _rainDrops;
    std::vector<OrlaxEngine::Transform*> _splashes;
    OrlaxEngine::Ref<OrlaxEngine::Transform> _rainDropsParent;
    // Meshes and visibility change only when intensity differs from this, so a rig that starts at
    // NONE leaves its drops as content set them.
    RAIN_INTENSITY _lastIntensity = RAIN_INTENSITY::NONE;
};

enum class SNOW_INTENSITY { NONE = 0, LIGHT = 1, MODERATE = 2, BLIZZARD = 3 };

class Snow : public OrlaxEngine::Component {
public:
    // A change has no effect until CreateSnow is called again.
    SNOW_INTENSITY intensity = SNOW_INTENSITY::NONE;
    bool EnableCollision = false;
    bool EnableForce = false;
    // Multiplied by 3 for MODERATE and by 10 for BLIZZARD, and used as it is for LIGHT.
    OrlaxEngine::Vector3 WorldForce_XZ;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> snowObject;
    // Lives on snowObject and is replaced with it by CreateSnow, so a copy must not be kept across
    // calls.
    OrlaxEngine::ParticleSystem* snowParticleSystem = nullptr;

    void CreateSnow();
    static std::shared_ptr<OrlaxEngine::Moldel> GetSnowMoldel(int type);
    OrlaxEngine::Vector3 GetAdjustForce2DByType(int type) const;
    OrlaxEngine::Transform* collisionPlane() const { return m_CollisionPlane.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::Transform> m_CollisionPlane;
};

class WetnessController : public OrlaxEngine::Component {
public:
    static constexpr const char* ORVANE_WETNESS = "_OrvaneWetness";
    float wetness = 0;

protected:
    void Update() override;
    void OnDisable() override;
};

}  // namespace Orvane::Graphics::WeatherSystem
