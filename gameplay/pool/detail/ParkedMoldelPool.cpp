/*
 * Keeps returned instances for reuse in two containers that must change together: cache finds the
 * instance by path, lruList orders the same paths by last return. TrySet parks an instance under
 * the inactive-object root and evicts from the back of the list; TryGet removes the path from both
 * containers, so an instance in use is unknown to the pool until it is returned.
 */
#include "gameplay/pool/detail/ParkedMoldelPool.h"

#include <algorithm>

#include "engine/objects/Transform.h"
#include "engine/runtime/Debug.h"
#include "resources/AssetManager.h"

namespace Gameplay::Pool::detail {

using OrlaxEngine::Object;
using OrlaxEngine::Zorvid;

void ParkedMoldelPool::GiveBack(std::string_view key) {
    Framework::Asset::AssetManager::Instance().UnloadAsset(key);
}

void ParkedMoldelPool::EnsureRoot() {
    if (m_root) return;
    m_root = Zorvid::Create(m_className);
    Object::DontDestroyOnLoad(m_root.Get());
}

Zorvid* ParkedMoldelPool::TryGet(std::string_view key) {
    auto it = cache.find(key);
    if (it == cache.end()) return nullptr;
    Zorvid* instance = it->second.Get();
    // Copied because erasing the entry destroys its key, which the list removal and GiveBack still
    // need.
    const std::string path = it->first;
    cache.erase(it);
    lruList.remove(path);
    if (!instance) {
        // Destroyed while parked: its reference goes back with it.
        GiveBack(path);
        return nullptr;
    }
    instance->transform()->SetParent(nullptr, true);
    instance->SetActive(true);
    return instance;
}

const std::string* ParkedMoldelPool::ParkedKeyOf(const Zorvid* value) const {
    for (const auto& [key, parked] : cache)
        if (parked.Get() == value) return &key;
    return nullptr;
}

bool ParkedMoldelPool::KeepIfParked(std::string_view key, const Zorvid* value) {
    const std::string* parkedKey = ParkedKeyOf(value);
    if (!parkedKey) return false;
    // An instance parked under another path moves neither path, but the result is still true so
    // that the caller leaves it alone.
    if (*parkedKey == key) MoveToFront(*parkedKey);
    return true;
}

void ParkedMoldelPool::MoveToFront(const std::string& key) {
    const std::string path = key;  // key may live in lruList
    lruList.remove(path);
    lruList.push_front(path);
}

void ParkedMoldelPool::DropNewcomer(std::string_view key, Zorvid* value) {
    Object::Destroy(value);
    GiveBack(key);
    // The path may not be parked when a subclass drops an instance on request, so the lookup can
    // miss.
    if (auto it = cache.find(key); it != cache.end()) MoveToFront(it->first);
}

void ParkedMoldelPool::TrySet(std::string_view key, Zorvid* value) {
    if (!value || !value->IsAlive()) return;
    EnsureRoot();
    // Must precede the occupied-path test: a second return of the same instance would otherwise
    // look like a newcomer and be destroyed while cached.
    if (KeepIfParked(key, value)) return;
    if (cache.find(key) != cache.end()) {
        if (m_showLog)
            OrlaxEngine::Debug::Log(std::string(m_className) + ":" + std::string(key) + " Already In pool ");
        DropNewcomer(key, value);
        return;
    }
    OrlaxEngine::Transform* t = value->transform();
    t->SetParent(m_root->transform(), false);  // under the kept root, so it survives scene loads
    Object::DontDestroyOnLoad(value);
    t->SetLocalPosition(OrlaxEngine::Vector3::zero());
    t->SetLocalRotation(OrlaxEngine::Quaternion::identity());
    t->SetLocalScale(OrlaxEngine::Vector3::one());
    value->SetActive(false);
    cache.emplace(std::string(key), OrlaxEngine::Ref<Zorvid>(value));
    // With capacity 5, a sixth path makes the size 6 and one eviction follows. A capacity of 0 or
    // below counts as 0, so the newcomer itself is evicted at once.
    lruList.push_front(std::string(key));
    while (static_cast<int>(lruList.size()) > std::max(m_capacitySize, 0)) EvictLast();
}

void ParkedMoldelPool::EvictLast() {
    // Copied before pop_back destroys the element; GiveBack needs the path last.
    const std::string path = lruList.back();
    lruList.pop_back();
    if (auto it = cache.find(path); it != cache.end()) {
        Object::Destroy(it->second.Get());
        cache.erase(it);
    }
    GiveBack(path);
}

void ParkedMoldelPool::ClearAll() {
    for (auto& [key, instance] : cache) {
        Object::Destroy(instance.Get());
        GiveBack(key);
    }
    cache.clear();
    lruList.clear();
}

void ParkedMoldelPool::ResizePool(int capacitySize) {
    ClearAll();
    // Written through the reference to the class-wide capacity, after the pool was emptied even if
    // it grows.
    m_capacitySize = capacitySize;
}

}  // namespace Gameplay::Pool::detail
