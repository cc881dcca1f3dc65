/*
 * Keeps a process-wide map from path to shared object, which Add and Remove edit and Load reads
 * through a type filter. LoadAsync queues a request on the current player, and its Step does the
 * same Load later. UnloadAsset destroys an object without touching the map, which is why Load also
 * checks that an entry is alive.
 */
#include "engine/assets/Resources.h"

#include <map>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/Component.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {
namespace {

std::map<std::string, std::shared_ptr<Object>, std::less<>>& BuiltIns() {
    static auto* objects = new std::map<std::string, std::shared_ptr<Object>, std::less<>>();
    return *objects;
}

}  // namespace

void Resources::Add(std::string path, std::shared_ptr<Object> asset) {
    BuiltIns().insert_or_assign(std::move(path), std::move(asset));
}

void Resources::Remove(std::string_view path) {
    auto& objects = BuiltIns();
    auto it = objects.find(path);
    if (it != objects.end()) objects.erase(it);
}

std::shared_ptr<Object> Resources::Load(std::string_view path, const AssetType& type) {
    auto& objects = BuiltIns();
    auto it = objects.find(path);
    if (it == objects.end() || !it->second || !it->second->IsAlive()) return nullptr;
    // The templated Load casts this result statically, so the filter is its only type check.
    return type.Filter(it->second);
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, const AssetType& type) {
    // The path is copied because the lookup waits for Step: a resource added in the meantime is
    // found, a removed one is not.
    auto request = std::make_shared<ResourceRequest>(std::string(path), type);
    Player::Current().AddOperation(request);
    return request;
}

void Resources::UnloadAsset(Object* asset) {
    if (!asset || !asset->IsAlive()) return;
    if (dynamic_cast<Moldel*>(asset) || dynamic_cast<Component*>(asset) || dynamic_cast<Zorvid*>(asset) ||
        dynamic_cast<AssetBundle*>(asset)) {
        Debug::LogError(
            "UnloadAsset may only be used on individual assets and can not be used on templates, "
            "scene objects, components or asset bundles");
        return;
    }
    Object::DestroyImmediate(asset);
}

bool ResourceRequest::Step() {
    m_asset = Resources::Load(m_path, m_type);
    // Finished even when nothing was found; asset() is then null.
    return true;
}

}  // namespace OrlaxEngine
