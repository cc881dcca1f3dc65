/*
 * Indexes the listed sprites by name, skipping empty entries. Lookups read only the map, so Init
 * has to run again after the list changes.
 */
#include "presentation/sprites/SpriteRefrence.h"

#include "engine/assets/Assets.h"
#include "engine/runtime/Debug.h"

namespace UI {

void SpriteRefrence::Init() {
    _spriteMap.clear();
    for (const auto& sprite : Sprites)
        if (sprite) _spriteMap.insert_or_assign(sprite->name(), sprite);
}

std::shared_ptr<OrlaxEngine::Sprite> SpriteRefrence::GetSprite(const std::string& name) const {
    auto it = _spriteMap.find(name);
    if (it != _spriteMap.end()) return it->second;
    OrlaxEngine::Debug::LogError("Can't get sprite" + name);
    return nullptr;
}

}  // namespace UI
