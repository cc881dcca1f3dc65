#pragma once
// How the animation player loads and releases clips: counted loads of the asset manager. Tests
// install their own loader to decide when a clip arrives. Main thread only.
#include <functional>
#include <string_view>

#include "engine/AssetType.h"
#include "resources/IAssetRequest.h"

namespace Framework::Animation {

class IAnimationAssets {
public:
    using Callback = std::function<void(const Framework::Asset::AssetRequestPtr&)>;
    virtual ~IAnimationAssets() = default;
    // Finished on return; null when the path is unknown. Counts one reference.
    virtual Framework::Asset::AssetRequestPtr LoadAsset(std::string_view path, const OrlaxEngine::AssetType& type) = 0;
    // Calls back once when finished (possibly inside the call); null and no callback when the
    // path is unknown. Counts one reference.
    virtual Framework::Asset::AssetRequestPtr LoadAssetAsync(std::string_view path, const OrlaxEngine::AssetType& type,
                                                             Callback callback) = 0;
    virtual void UnloadAsset(std::string_view path) = 0;

    // The asset manager unless a test installed another loader.
    static IAnimationAssets& Current();
    static void SetCurrent(IAnimationAssets* assets) noexcept;
};

}  // namespace Framework::Animation
