/*
 * Wind is worked out on demand: zones only announce themselves, and a receiver's update is what
 * makes the manager evaluate its listed zones. The manager holds plain pointers, so a zone takes
 * itself off the list in OnDisable. The managed flag on a zone is set by AddZone and cleared by
 * RemoveZone, in step with the list. GlobalWind shares no state with the other three.
 */
#pragma once
// Local wind for shaders: zones that blow directionally or spherically with a pulsing strength,
// one manager per scene that sums them at a point, receivers that write the sum into their
// renderers' property blocks as "_OrvaneWindForce"; and the global tree and grass sway values.
#include <memory>
#include <vector>

#include "engine/maths/Vector3.h"
#include "engine/maths/Vector4.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Renderer.h"

namespace Orvane::Graphics::WeatherSystem {

enum class WIND_FORCE_ZONE_MODE { DIRECTIONAL = 0, SPHERICAL = 1 };

class WindForceZone : public OrlaxEngine::Component {
public:
    WIND_FORCE_ZONE_MODE mode = WIND_FORCE_ZONE_MODE::DIRECTIONAL;
    // Used by SPHERICAL zones only; the force has faded to zero at this distance.
    float radius = 3;
    float windMain = 0;
    float windTurbulence = 0;
    // Swing around the steady strength: 0 gives constant wind, and values well above 1 let it
    // reverse at times.
    float windPulseMagnitude = 0;
    // The phase advances by pi times this per second, so at 1 the fastest of the three terms
    // repeats every 2 seconds.
    float windPulseFrequency = 0;

    OrlaxEngine::Vector4 CalculateWindForce(float time, OrlaxEngine::Vector3 pos) const;
    void SetManaged(bool managed) { _isManaged = managed; }
    bool isManaged() const { return _isManaged; }

protected:
    void OnEnable() override { Register(); }
    void Update() override { Register(); }
    void OnDisable() override;

private:
    void Register();
    bool _isManaged = false;
};

class WindForceManager : public OrlaxEngine::Component {
public:
    // Set by the first manager's Awake and cleared by its OnDestroy. It is null outside that span,
    // so test it before use.
    static WindForceManager* current;
    static WindForceManager* Create();
    void AddZone(WindForceZone* zone);
    void RemoveZone(WindForceZone* zone);
    OrlaxEngine::Vector4 CalculateWindForce(OrlaxEngine::Vector3 receiverPos) const;
    const std::vector<WindForceZone*>& zones() const { return _windZones; }
    bool isValid() const { return _isValid; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<WindForceZone*> _windZones;
    // Stays false on a second manager, which therefore returns zero wind.
    bool _isValid = false;
};

class WindForceReceiver : public OrlaxEngine::Component {
public:
    static int ORVANE_WIND_FORCE();
    // The summed force in x, y and z, the summed turbulence in w.
    OrlaxEngine::Vector4 windForce;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Renderer>> cachedRenderers;  // none once destroyed
    std::vector<std::vector<std::shared_ptr<OrlaxEngine::Material>>> cachedMaterials;
    // The outer index is the renderer, the inner one the material slot.
    std::vector<std::vector<OrlaxEngine::MaterialPropertyBlock>> cachedBlocks;
    bool GetAllInChildRender();
    void CacheMaterials();

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Orvane::Graphics::WeatherSystem

namespace Orvane::Graphics {

class GlobalWind : public OrlaxEngine::Component {
public:
    bool EnableGlobalWind = true;
    float WindTreeAmplitude = 0.2f;
    float WindTreeSpeed = 4;
    float WindTreeScale = 0.5f;
    float WindTreeStiffness = 0.5f;
    float WindGrassAmplitude = 0.5f;
    float WindGrassSpeed = 4;
    float WindGrassScale = 0.5f;
    float WindGrassStiffness = 0.5f;

protected:
    void Update() override;

private:
    float WindToggle = 1;
};

}  // namespace Orvane::Graphics
