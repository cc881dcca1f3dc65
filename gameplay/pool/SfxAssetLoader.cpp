#include "gameplay/pool/SfxAssetLoader.h"

#include "engine/Transform.h"
#include "gameplay/pool/SfxAssetPool.h"

namespace Gameplay::Pool {

std::string SfxAssetLoader::SfxPath() const {
    std::string path = RootPath;
    for (std::size_t at = path.find("{0}"); at != std::string::npos; at = path.find("{0}", at + SfxName.size()))
        path.replace(at, 3, SfxName);
    return path;
}

void SfxAssetLoader::OnEnable() {
    m_shownPath = SfxPath();
    sfxNode = SfxAssetPool::Instance().TryGet(m_shownPath);
    // A failed load has been logged by the pool; there is nothing to place.
    OrlaxEngine::Zorvid* node = sfxNode.Get();
    if (!node) return;
    OrlaxEngine::Transform* t = node->transform();
    t->SetParent(transform(), true);
    t->SetLocalPosition(localPos);
    t->SetLocalEulerAngles(localEulerAngles);
    t->SetLocalScale(localScale);
}

void SfxAssetLoader::OnDisable() {
    if (SfxName.empty() || !sfxNode) return;
    // A name changed while shown must not hand the effect back under another path.
    SfxAssetPool::Instance().TrySet(m_shownPath, sfxNode.Get(), !cache);
}

}  // namespace Gameplay::Pool
