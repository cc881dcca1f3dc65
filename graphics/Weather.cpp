/*
 * Drives rain, snow and wetness. Rain finds its drops by object name, then on each update swaps
 * meshes if the intensity changed, moves and wraps the drops, and tilts their parent by the force
 * from the current WindForceManager. Snow does nothing per frame: Awake makes its collision plane,
 * and CreateSnow rebuilds the particles from the settings of that moment. Wetness is a shader
 * global.
 */
#include "graphics/Weather.h"

#include "engine/assets/Resources.h"
#include "engine/maths/Random.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Shader.h"
#include "engine/runtime/Time.h"
#include "graphics/Wind.h"

namespace Orvane::Graphics::WeatherSystem {

using namespace OrlaxEngine;

void Rain::GetObjects() {
    _rainDrops.clear();
    _rainDropMeshFilters.clear();
    _splashes.clear();
    _rainDropsParent.Reset();
    if (!transform()) return;
    for (int i = 0; i < transform()->childCount(); ++i)
        if (Transform* c = transform()->GetChild(i); c->name() == "Rain") {
            _rainDropsParent = c;
            break;
        }
    for (MeshFilter* f : zorvid()->GetComponentsInChildren<MeshFilter>(true)) {
        if (f->name() == "Raindrop") {
            // Both lists grow together, so index i means the same drop in each; Update relies on
            // that.
            _rainDrops.push_back(f->transform());
            _rainDropMeshFilters.push_back(f);
        } else if (f->name() == "Splash") {
            _splashes.push_back(f->transform());
        }
    }
}

void Rain::Update() {
    if (intensity != _lastIntensity) {
        _lastIntensity = intensity;
        // NONE gives -1 and hides the drops; HEAVY gives 2, the third mesh. A list that is too
        // short or an empty slot hides them too.
        const int k = static_cast<int>(intensity) - 1;
        for (std::size_t i = 0; i < _rainDrops.size(); ++i) {
            Transform* drop = _rainDrops[i].Get();
            if (!drop) continue;
            const bool shown =
                k >= 0 && k < static_cast<int>(rainMeshes.size()) && rainMeshes[static_cast<std::size_t>(k)];
            drop->zorvid()->SetActive(shown);
            if (MeshFilter* filter = _rainDropMeshFilters[i].Get(); shown && filter)
                filter->sharedMesh = rainMeshes[static_cast<std::size_t>(k)];
        }
    }
    const float dt = Time::deltaTime();
    for (const auto& ref : _rainDrops) {
        Transform* drop = ref.Get();
        if (!drop) continue;
        Vector3 p = drop->localPosition();
        p.y += dropSpeed * dt;
        if (p.y <= swapThresholdPosY) {
            // Carrying the overshoot over keeps the spacing between drops: with the default
            // limits, a drop at -15.3 comes back at 4.7, not at 5.
            p.y = p.y - swapThresholdPosY + swapStartPosY;
            p.x = Random::Range(-2.0f, 2.0f);
            p.z = Random::Range(-2.0f, 2.0f);
        }
        drop->SetLocalPosition(p);
    }
    if (Transform* parent = _rainDropsParent.Get(); WindForceManager::current && parent) {
        const Vector4 w = WindForceManager::current->CalculateWindForce(parent->position());
        // Up minus wind: a force of (1, 0, 0) gives (-1, 1, 0), a lean of 45 degrees into the
        // wind. Drops under this parent move along its tilted axis, so they fall downwind.
        Vector3 d = Vector3{0, 1, 0} - Vector3{w.x, w.y, w.z};
        const float len = d.magnitude();
        d = len > 1e-5f ? d / len : Vector3::zero();
        // FromToRotation gives only the turn still missing from the current up axis, so applying
        // it every frame does not pile up tilt.
        parent->SetRotation(Quaternion::FromToRotation(parent->up(), d) * parent->rotation());
    }
}

void Snow::Awake() {
    Zorvid* plane = Zorvid::Create("snowCollision");
    plane->transform()->SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
    // Has to be set before CreateSnow, which hands the plane to the particle collision.
    m_CollisionPlane = plane->transform();
    CreateSnow();
}

std::shared_ptr<Moldel> Snow::GetSnowMoldel(int type) {
    switch (static_cast<SNOW_INTENSITY>(type)) {
        case SNOW_INTENSITY::LIGHT:
            return Resources::Load<Moldel>("Snow/Snow_light");
        case SNOW_INTENSITY::MODERATE:
            return Resources::Load<Moldel>("Snow/Snow_moderate");
        case SNOW_INTENSITY::BLIZZARD:
            return Resources::Load<Moldel>("Snow/Snow_blizzard");
        default:
            return nullptr;
    }
}

Vector3 Snow::GetAdjustForce2DByType(int type) const {
    switch (static_cast<SNOW_INTENSITY>(type)) {
        case SNOW_INTENSITY::BLIZZARD:
            return WorldForce_XZ * 10.0f;
        case SNOW_INTENSITY::MODERATE:
            return WorldForce_XZ * 3.0f;
        default:
            return WorldForce_XZ;
    }
}

// Can be called again after a settings change: the previous snow is destroyed first, and the links
// are cleared so that an early return leaves none to the old object.
void Snow::CreateSnow() {
    if (Zorvid* old = snowObject.Get()) Object::Destroy(old);
    snowObject.Reset();
    snowParticleSystem = nullptr;
    if (intensity == SNOW_INTENSITY::NONE) return;
    auto tmpl = GetSnowMoldel(static_cast<int>(intensity));
    if (!tmpl) return;
    Zorvid* snow = tmpl->Instantiate();
    if (!snow) return;
    snowObject = snow;
    snowParticleSystem = snow->GetComponent<ParticleSystem>();
    if (!snowParticleSystem) return;
    if (EnableCollision && m_CollisionPlane.Get() && intensity != SNOW_INTENSITY::BLIZZARD) {
        auto& c = snowParticleSystem->collision;
        c.type = ParticleSystem::CollisionModule::Type::Planes;
        c.SetPlane(0, m_CollisionPlane.Get());
        c.enabled = true;
    }
    if (EnableForce) {
        const Vector3 f = GetAdjustForce2DByType(static_cast<int>(intensity));
        // Added to the force the model already carries. With WorldForce_XZ at (1, 0, 0.5),
        // MODERATE adds 3 to x and 1.5 to z; y is not used.
        snowParticleSystem->forceOverLifetime.xMultiplier += f.x;
        snowParticleSystem->forceOverLifetime.zMultiplier += f.z;
    }
}

void Snow::OnDestroy() {
    if (Zorvid* s = snowObject.Get()) Object::Destroy(s);
    if (Transform* p = m_CollisionPlane.Get()) Object::Destroy(p->zorvid());
}

void WetnessController::Update() {
    Shader::SetGlobalFloat(ORVANE_WETNESS, wetness);
}
void WetnessController::OnDisable() {
    // A shader global outlives the component, so without this surfaces would stay wet.
    Shader::SetGlobalFloat(ORVANE_WETNESS, 0);
}

}  // namespace Orvane::Graphics::WeatherSystem
