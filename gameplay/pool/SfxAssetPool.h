#pragma once
// Parked user-interface effect instances, one per asset path, 10 paths by default. Unlike the
// script pools it loads on a miss, and a returned effect may be destroyed instead of parked.
#include <string_view>

#include "gameplay/pool/detail/ParkedMoldelPool.h"

namespace Gameplay::Pool {

class SfxAssetPool : public detail::NamedMoldelPool<SfxAssetPool, 10> {
public:
    static constexpr const char* kClassName = "SfxAssetPool";

    // The parked instance, else a new one of the template at key (kept across scene loads,
    // holding one asset reference); null when the template cannot be had.
    OrlaxEngine::Zorvid* TryGet(std::string_view key) override;
    void TrySet(std::string_view key, OrlaxEngine::Zorvid* value) override { TrySet(key, value, false); }
    // forcedelete destroys value and gives its reference back; a parked path counts as used.
    void TrySet(std::string_view key, OrlaxEngine::Zorvid* value, bool forcedelete);

private:
    friend class detail::NamedMoldelPool<SfxAssetPool, 10>;
    SfxAssetPool() = default;
};

}  // namespace Gameplay::Pool
