#pragma once
// What the four template pools share: at most one parked instance per asset path, a bounded
// number of paths, least recently returned evicted first. Each parked instance stands for one
// asset reference of its path; destroying it gives that reference back. Main thread only.
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/util/StringHash.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "script/MoldelAssetPools.h"

namespace Gameplay::Pool::detail {

class ParkedMoldelPool : public IMoldelAssetPool {
public:
    OrlaxEngine::Zorvid* TryGet(std::string_view key) override;
    void TrySet(std::string_view key, OrlaxEngine::Zorvid* value) override;
    void ClearAll() override;
    void ResizePool(int capacitySize) override;

    bool Contains(std::string_view key) const { return cache.find(key) != cache.end(); }
    std::size_t Count() const { return cache.size(); }
    // Paths from the most to the least recently returned.
    const std::list<std::string>& LruList() const { return lruList; }
    // The parent of the parked instances; null before the first return.
    OrlaxEngine::Zorvid* root() const { return m_root.Get(); }

protected:
    ParkedMoldelPool(const char* className, int& capacitySize, bool& showLog)
        : m_className(className), m_capacitySize(capacitySize), m_showLog(showLog) {}

    void EnsureRoot();
    // Destroys the newcomer and gives its reference back; a parked path counts as just returned.
    void DropNewcomer(std::string_view key, OrlaxEngine::Zorvid* value);
    static void GiveBack(std::string_view key);
    // An instance handed back while it is parked is the pool's own: destroying it would leave a
    // dead instance cached and its reference given back twice. True when value is parked; a
    // parked path of key counts as just returned.
    bool KeepIfParked(std::string_view key, const OrlaxEngine::Zorvid* value);

private:
    // The key the instance is parked under, or null.
    const std::string* ParkedKeyOf(const OrlaxEngine::Zorvid* value) const;
    void MoveToFront(const std::string& key);
    void EvictLast();

    const char* m_className;
    int& m_capacitySize;
    bool& m_showLog;
    std::unordered_map<std::string, OrlaxEngine::Ref<OrlaxEngine::Zorvid>, Framework::detail::StringHash,
                       std::equal_to<>>
        cache;
    std::list<std::string> lruList;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> m_root;
};

// One process-wide pool per class, with its class-wide capacity and log switch.
template <class Self, int DefaultCapacity>
class NamedMoldelPool : public ParkedMoldelPool {
public:
    static inline int CapacitySize = DefaultCapacity;
    static inline bool ShowLog = false;

    static Self& Instance() {
        static Self* pool = new Self();  // lives to the process end, like the engine's objects
        return *pool;
    }

protected:
    NamedMoldelPool() : ParkedMoldelPool(Self::kClassName, CapacitySize, ShowLog) {}
};

}  // namespace Gameplay::Pool::detail
