#pragma once
// How scene nodes find and hold the bundle of a scene: the file system's asset map and counted
// bundle loads of the asset manager. Tests install their own to decide when a bundle arrives.
// Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "resources/IAssetRequest.h"

namespace Framework::SceneMgr {

class ISceneBundles {
public:
    using Callback = std::function<void(const Framework::Asset::AssetRequestPtr&)>;
    virtual ~ISceneBundles() = default;

    // The path of the bundle that holds the asset; empty when the asset map does not know it.
    virtual std::string BundleOfAsset(std::string_view assetPath) = 0;
    // One counted reference each; null (and no callback) for a bundle the file system does not know.
    virtual Framework::Asset::AssetRequestPtr LoadBundleAsync(std::string_view bundlePath,
                                                              Callback callback) = 0;
    virtual Framework::Asset::AssetRequestPtr LoadBundle(std::string_view bundlePath) = 0;
    virtual void UnloadBundle(std::string_view bundlePath) = 0;

    // The asset manager and file system unless a test installed another.
    static ISceneBundles& Current();
    static void SetCurrent(ISceneBundles* bundles) noexcept { s_current = bundles; }

private:
    static inline ISceneBundles* s_current = nullptr;
};

}  // namespace Framework::SceneMgr
