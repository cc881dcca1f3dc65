/*
 * Works out the wind at a point and passes it to shaders. Zones add themselves to the current
 * manager, the manager sums their forces on request, and each receiver asks for the force at its
 * own position and writes it into its renderers' property blocks. A zone may start before the
 * manager does, because it tries to register on every update. GlobalWind stands apart from this
 * path and publishes shader globals.
 */
#include "graphics/Wind.h"

#include <cmath>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Shader.h"
#include "engine/runtime/Time.h"

namespace Orvane::Graphics::WeatherSystem {

using namespace OrlaxEngine;

Vector4 WindForceZone::CalculateWindForce(float time, Vector3 p) const {
    const float phase = 0.1f * p.x + 0.1f * p.z + time * 3.1415927f * windPulseFrequency;
    // The sum of three cosines times 0.333 stays between about -1 and 1, so k stays within about
    // windPulseMagnitude of 1. At phase 0 a magnitude of 0.5 gives about 1.5.
    float k = 1 + windPulseMagnitude *
                      (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f;
    Vector3 dir;
    if (mode == WIND_FORCE_ZONE_MODE::DIRECTIONAL) {
        dir = transform() ? transform()->forward() : Vector3::forward();
    } else {
        const Vector3 o = p - (transform() ? transform()->position() : Vector3::zero());
        // Falls off with squared distance: at radius 3, a point 1.5 away gets 0.75. The negated
        // test below also catches NaN, which a radius of 0 gives at the centre.
        const float f = 1 - o.sqrMagnitude() / (radius * radius);
        if (!(f > 0)) return {};
        k *= f;
        const float len = o.magnitude();
        // The centre has no outward direction, so the force there is zero while the turbulence in
        // w remains.
        dir = len > 1e-5f ? o / len : Vector3::zero();
    }
    const Vector3 v = dir * windMain * k;
    return {v.x, v.y, v.z, windTurbulence * k};
}

void WindForceZone::Register() {
    // Runs every frame, so the flag is what keeps a zone from being listed twice and counted
    // double.
    if (!_isManaged && WindForceManager::current) WindForceManager::current->AddZone(this);
}

void WindForceZone::OnDisable() {
    if (WindForceManager::current) WindForceManager::current->RemoveZone(this);
}

WindForceManager* WindForceManager::current = nullptr;

WindForceManager* WindForceManager::Create() {
    auto* m = Zorvid::Create("WindForceManager")->AddComponent<WindForceManager>();
    // Awake sets this flag, so it must have run inside AddComponent. The result is null when
    // another manager already holds current.
    return m->_isValid ? m : nullptr;
}

void WindForceManager::Awake() {
    if (current && current != this) {
        // A second manager: its object goes (at the end of this frame: its own Awake is still
        // running) and it never becomes valid, so it sums nothing and takes no zones.
        Object::Destroy(zorvid());
        return;
    }
    current = this;
    _isValid = true;
}

void WindForceManager::OnDestroy() {
    // A rejected second manager is destroyed as well and must not clear the working one.
    if (current == this) current = nullptr;
}

void WindForceManager::AddZone(WindForceZone* zone) {
    // Leaving before SetManaged keeps the zone unmanaged, so it tries again on its next update.
    if (!zone || !isActiveAndEnabled()) return;
    _windZones.push_back(zone);
    zone->SetManaged(true);
}

void WindForceManager::RemoveZone(WindForceZone* zone) {
    auto it = std::find(_windZones.begin(), _windZones.end(), zone);
    if (it != _windZones.end()) _windZones.erase(it);
    // Cleared even if the zone was not listed, so that it can register again once enabled.
    if (zone) zone->SetManaged(false);
}

Vector4 WindForceManager::CalculateWindForce(Vector3 p) const {
    if (!_isValid || current != this || !isActiveAndEnabled()) return {};
    const float t = Time::timeSinceLevelLoad();
    Vector4 sum;
    for (WindForceZone* z : _windZones) {
        const Vector4 v = z->CalculateWindForce(t, p);
        sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z, sum.w + v.w};
    }
    return sum;
}

int WindForceReceiver::ORVANE_WIND_FORCE() {
    static const int id = Shader::PropertyToID("_OrvaneWindForce");
    return id;
}

bool WindForceReceiver::GetAllInChildRender() {
    // A live first entry counts as a valid cache, so empty the list to force a new search.
    if (!cachedRenderers.empty() && cachedRenderers[0]) return true;
    const std::vector<Renderer*> found =
        zorvid() ? zorvid()->GetComponentsInChildren<Renderer>(true) : std::vector<Renderer*>{};
    cachedRenderers.assign(found.begin(), found.end());
    return !cachedRenderers.empty();
}

void WindForceReceiver::CacheMaterials() {
    cachedMaterials.clear();
    cachedBlocks.clear();
    for (const auto& ref : cachedRenderers) {
        Renderer* r = ref.Get();
        if (!r) {  // keeps the lists in step with the renderers
            cachedMaterials.emplace_back();
            cachedBlocks.emplace_back();
            continue;
        }
        cachedMaterials.push_back(r->materials());
        std::vector<MaterialPropertyBlock> blocks(cachedMaterials.back().size());
        for (std::size_t j = 0; j < blocks.size(); ++j) r->GetPropertyBlock(blocks[j], static_cast<int>(j));
        cachedBlocks.push_back(std::move(blocks));
    }
}

void WindForceReceiver::Awake() {
    if (!GetAllInChildRender()) {
        // Without renderers there is nothing to write to; only this component goes, not its
        // object.
        Object::Destroy(this);
        return;
    }
    CacheMaterials();
}

void WindForceReceiver::Update() {
    if (WindForceManager::current && transform())
        windForce = WindForceManager::current->CalculateWindForce(transform()->position());
    for (std::size_t i = 0; i < cachedRenderers.size() && i < cachedBlocks.size(); ++i) {
        Renderer* r = cachedRenderers[i].Get();
        if (!r) continue;  // destroyed since it was cached
        for (std::size_t j = 0; j < cachedBlocks[i].size(); ++j) {
            auto& block = cachedBlocks[i][j];
            // Read back before the write, so that properties set elsewhere since the last frame
            // are kept.
            r->GetPropertyBlock(block, static_cast<int>(j));
            block.SetVector(ORVANE_WIND_FORCE(), windForce);
            r->SetPropertyBlock(block, static_cast<int>(j));
        }
    }
}

}  // namespace Orvane::Graphics::WeatherSystem

namespace Orvane::Graphics {

using namespace OrlaxEngine;

void GlobalWind::Update() {
    // Turning the wind off only drops the toggle to 0; the other values are still published.
    WindToggle = EnableGlobalWind ? 1.0f : 0.0f;
    const Vector3 f = transform() ? transform()->forward() : Vector3::forward();
    Shader::SetGlobalVector("GW_WindDirection", Vector4{f.x, f.y, f.z, 0});
    Shader::SetGlobalFloat("GW_WindToggle", WindToggle);
    Shader::SetGlobalFloat("GW_WindAmplitude", WindTreeAmplitude);
    Shader::SetGlobalFloat("GW_WindSpeed", WindTreeSpeed);
    Shader::SetGlobalFloat("GW_WindScale", WindTreeScale);
    Shader::SetGlobalFloat("GW_WindTreeStiffness", WindTreeStiffness);
    Shader::SetGlobalFloat("GW_WindGrassAmplitude", WindGrassAmplitude);
    Shader::SetGlobalFloat("GW_WindGrassSpeed", WindGrassSpeed);
    Shader::SetGlobalFloat("GW_WindGrassScale", WindGrassScale);
    Shader::SetGlobalFloat("GW_WindGrassStiffness", WindGrassStiffness);
}

}  // namespace Orvane::Graphics
