#pragma once
// Parked instances of baits (the scripts' pool type 2), one per asset path, 5 paths by default.
#include "gameplay/pool/detail/ParkedMoldelPool.h"

namespace Gameplay::Pool {

class BaitAssetPool : public detail::NamedMoldelPool<BaitAssetPool, 5> {
public:
    static constexpr const char* kClassName = "BaitAssetPool";

private:
    friend class detail::NamedMoldelPool<BaitAssetPool, 5>;
    BaitAssetPool() = default;
};

}  // namespace Gameplay::Pool
