#pragma once
// Parked instances of fish models (the scripts' pool type 3), one per asset path, 10 paths by default.
#include "gameplay/pool/detail/ParkedMoldelPool.h"

namespace Gameplay::Pool {

class FishAssetPool : public detail::NamedMoldelPool<FishAssetPool, 10> {
public:
    static constexpr const char* kClassName = "FishAssetPool";

private:
    friend class detail::NamedMoldelPool<FishAssetPool, 10>;
    FishAssetPool() = default;
};

}  // namespace Gameplay::Pool
