/*
 * Looks the handle up in the current player's world on each query, so a handle kept after
 * unloading gives false, zero or an empty list.
 */
#include "engine/objects/Scene.h"

#include "engine/detail/World.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {
namespace {
// Handle 0 is the default Scene and is never looked up. A scene still being unloaded already
// counts as gone.
detail::SceneData* Lookup(int handle) {
    detail::SceneData* s = handle ? Player::Current().world().FindScene(handle) : nullptr;
    return s && !s->unloading ? s : nullptr;
}
}  // namespace

bool Scene::IsValid() const {
    return Lookup(m_handle) != nullptr;
}

int Scene::rootCount() const {
    auto* s = Lookup(m_handle);
    return s ? static_cast<int>(s->roots.size()) : 0;
}

std::vector<Zorvid*> Scene::GetRootZorvids() const {
    std::vector<Zorvid*> out;
    if (auto* s = Lookup(m_handle))
        for (Transform* t : s->roots) out.push_back(t->zorvid());
    return out;
}

}  // namespace OrlaxEngine
