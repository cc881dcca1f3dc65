/*
 * Adds loading on a miss, and destruction on request, to the shared parking logic. A successful
 * TryGet leaves the caller with an instance that stands for one asset reference; TrySet takes both
 * back, either parking them together or giving the reference up as the instance is destroyed.
 */
#include "gameplay/pool/SfxAssetPool.h"

#include <string>

#include "engine/assets/Moldel.h"
#include "engine/runtime/Debug.h"
#include "resources/AssetManager.h"

namespace Gameplay::Pool {

using OrlaxEngine::Zorvid;

Zorvid* SfxAssetPool::TryGet(std::string_view key) {
    // An entry whose instance died gives its old reference back in the base call and returns null,
    // so the load below takes a fresh one.
    if (Zorvid* parked = ParkedMoldelPool::TryGet(key)) return parked;
    Framework::Asset::AssetRequestPtr request =
        Framework::Asset::AssetManager::Instance().LoadAsset<OrlaxEngine::Moldel>(key);
    if (!request) return nullptr;
    if (request->hasError()) {
        OrlaxEngine::Debug::LogError("Failed LoadSfx moldel " + std::string(key) + " : " + request->error());
        return nullptr;
    }
    std::shared_ptr<OrlaxEngine::Moldel> moldel = request->GetAsset<OrlaxEngine::Moldel>();
    Zorvid* instance = moldel ? moldel->Instantiate() : nullptr;
    if (!instance) {
        // Not a template, or unloaded meanwhile: nothing holds the reference just taken.
        GiveBack(key);
        return nullptr;
    }
    OrlaxEngine::Object::DontDestroyOnLoad(instance);
    return instance;
}

void SfxAssetPool::TrySet(std::string_view key, Zorvid* value, bool forcedelete) {
    if (!forcedelete) {
        ParkedMoldelPool::TrySet(key, value);
        return;
    }
    if (!value || !value->IsAlive()) return;
    EnsureRoot();
    // A parked instance stays parked even under forcedelete; only one from outside the pool is
    // destroyed.
    if (KeepIfParked(key, value)) return;
    DropNewcomer(key, value);
}

}  // namespace Gameplay::Pool
