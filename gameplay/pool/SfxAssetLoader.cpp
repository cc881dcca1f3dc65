#include "gameplay/pool/SfxAssetLoader.h"

#include <utility>

#include "engine/objects/Transform.h"
#include "gameplay/pool/SfxAssetPool.h"
#include "resources/AssetManager.h"

namespace Gameplay::Pool {

std::string SfxAssetLoader::SfxPath() const {
    std::string path = RootPath;
    for (std::size_t at = path.find("{0}"); at != std::string::npos;
         at = path.find("{0}", at + SfxName.size()))
        path.replace(at, 3, SfxName);
    return path;
}

void SfxAssetLoader::OnEnable() {
    m_shownPath = SfxPath();
    sfxNode = SfxAssetPool::Instance().TryGet(m_shownPath);
    // A failed load has been logged by the pool; there is nothing to place.
    OrlaxEngine::Zorvid* node = sfxNode.Get();
    m_taken = node != nullptr;
    m_takenNode = node;
    if (!node) return;
    OrlaxEngine::Transform* t = node->transform();
    t->SetParent(transform(), true);
    t->SetLocalPosition(localPos);
    t->SetLocalEulerAngles(localEulerAngles);
    t->SetLocalScale(localScale);
}

void SfxAssetLoader::OnDisable() {
    const bool taken = std::exchange(m_taken, false);
    if (SfxName.empty() || !sfxNode) {
        // The effect was destroyed while shown: nothing else will give its reference back.
        if (taken && !m_takenNode) Framework::Asset::AssetManager::Instance().UnloadAsset(m_shownPath);
        return;
    }
    // A name changed while shown must not hand the effect back under another path.
    SfxAssetPool::Instance().TrySet(m_shownPath, sfxNode.Get(), !cache);
}

}  // namespace Gameplay::Pool
