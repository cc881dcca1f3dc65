#pragma once
// The gameplay scene's caches of parked model instances (bait, fish and rod), as far as the Lua
// asset helper uses them. The gameplay module installs its three pools; while one is missing,
// its models are neither parked nor handed out again: parking destroys the instance and gives
// its asset reference back.
#include <memory>
#include <string_view>

#include "engine/objects/Zorvid.h"

namespace Gameplay::Pool {

class IMoldelAssetPool {
public:
    virtual ~IMoldelAssetPool() = default;
    // The parked instance of key (detached, activated), taken out of the pool; null if none.
    virtual OrlaxEngine::Zorvid* TryGet(std::string_view key) = 0;
    // Parks the instance, which holds one asset reference of key.
    virtual void TrySet(std::string_view key, OrlaxEngine::Zorvid* value) = 0;
    virtual void ClearAll() = 0;
    virtual void ResizePool(int capacity) = 0;
};

// Pool types as scripts number them.
enum class MoldelPoolType { Rod = 1, Bait = 2, Fish = 3 };

class MoldelAssetPools {
public:
    static void Install(MoldelPoolType type, std::shared_ptr<IMoldelAssetPool> pool);
    // Null when not installed (or for another type).
    static IMoldelAssetPool* Get(MoldelPoolType type);
    static IMoldelAssetPool* Get(int type) { return Get(static_cast<MoldelPoolType>(type)); }
};

}  // namespace Gameplay::Pool
