#pragma once
// A small recently-parked cache of UI panel instances, one per asset path. Each parked instance
// stands for one asset reference of its path; evicting or clearing destroys it and gives the
// reference back. Parked panels are left as they are (parent, placement, active flag).
// Main thread only.
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/util/StringHash.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"

namespace Orvane::Lua {

class LuaPanelAssetPool {
public:
    static inline int CapacitySize = 10;

    static LuaPanelAssetPool& Instance();

    // The parked instance of key, taken out of the cache; null if none (or destroyed meanwhile).
    OrlaxEngine::Zorvid* TryGet(std::string_view key);
    // Parks value under key; a key already parked keeps its instance and the new one is destroyed.
    // An instance that is parked already stays where it is.
    void TrySet(std::string_view key, OrlaxEngine::Zorvid* value);
    void ClearAll();

    std::size_t Count() const { return cache.size(); }
    // Paths from the most to the least recently parked.
    const std::list<std::string>& LruList() const { return lruList; }

private:
    LuaPanelAssetPool() = default;
    void MoveToFront(const std::string& key);
    void Evict(const std::string& key);

    std::unordered_map<std::string, OrlaxEngine::Ref<OrlaxEngine::Zorvid>, Framework::detail::StringHash,
                       std::equal_to<>>
        cache;
    std::list<std::string> lruList;
};

}  // namespace Orvane::Lua
