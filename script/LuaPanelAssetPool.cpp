#include "script/LuaPanelAssetPool.h"

#include <algorithm>

#include "engine/runtime/Debug.h"
#include "resources/AssetManager.h"

namespace Orvane::Lua {

namespace {
void GiveBack(std::string_view key) {
    Framework::Asset::AssetManager::Instance().UnloadAsset(key);
}
}  // namespace

LuaPanelAssetPool& LuaPanelAssetPool::Instance() {
    static LuaPanelAssetPool pool;
    return pool;
}

OrlaxEngine::Zorvid* LuaPanelAssetPool::TryGet(std::string_view key) {
    auto it = cache.find(key);
    if (it == cache.end()) return nullptr;
    OrlaxEngine::Zorvid* instance = it->second.Get();
    const std::string path = it->first;
    cache.erase(it);
    lruList.remove(path);
    // Destroyed while parked (a scene unload): its reference goes back with it.
    if (!instance) GiveBack(path);
    return instance;
}

void LuaPanelAssetPool::TrySet(std::string_view key, OrlaxEngine::Zorvid* value) {
    if (!value) return;
    // Handed back while parked: it stays as it is and holds its one reference, so it is neither
    // destroyed nor given back a second time.
    for (const auto& [parkedKey, parked] : cache) {
        if (parked.Get() != value) continue;
        if (parkedKey == key) MoveToFront(parkedKey);
        return;
    }
    if (auto it = cache.find(key); it != cache.end()) {
        OrlaxEngine::Debug::LogError("LuaPanelAssetPool:" + std::string(key) + " Already In pool ");
        OrlaxEngine::Object::Destroy(value);
        GiveBack(key);
        MoveToFront(it->first);
        return;
    }
    cache.emplace(std::string(key), OrlaxEngine::Ref<OrlaxEngine::Zorvid>(value));
    lruList.push_front(std::string(key));
    while (static_cast<int>(lruList.size()) > std::max(CapacitySize, 0)) Evict(lruList.back());
}

void LuaPanelAssetPool::MoveToFront(const std::string& key) {
    const std::string path = key;  // key may live in lruList
    lruList.remove(path);
    lruList.push_front(path);
}

void LuaPanelAssetPool::Evict(const std::string& key) {
    const std::string path = key;  // key may live in lruList
    lruList.remove(path);
    if (auto it = cache.find(path); it != cache.end()) {
        OrlaxEngine::Object::Destroy(it->second.Get());
        cache.erase(it);
    }
    GiveBack(path);
}

void LuaPanelAssetPool::ClearAll() {
    for (auto& [key, instance] : cache) {
        OrlaxEngine::Object::Destroy(instance.Get());
        GiveBack(key);
    }
    cache.clear();
    lruList.clear();
}

}  // namespace Orvane::Lua
