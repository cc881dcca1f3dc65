#pragma once
// Parked instances of rods (the scripts' pool type 1), one per asset path, 5 paths by default.
#include "gameplay/pool/detail/ParkedMoldelPool.h"

namespace Gameplay::Pool {

class RodAssetPool : public detail::NamedMoldelPool<RodAssetPool, 5> {
public:
    static constexpr const char* kClassName = "RodAssetPool";

private:
    friend class detail::NamedMoldelPool<RodAssetPool, 5>;
    RodAssetPool() = default;
};

}  // namespace Gameplay::Pool
