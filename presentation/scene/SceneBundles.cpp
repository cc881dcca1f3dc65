/*
 * Answers the scene nodes' bundle requests from the file system's asset map and the asset manager.
 * Callers go through ISceneBundles::Current(), so an installed replacement takes over all the
 * operations without a change on their side.
 */
#include "presentation/scene/SceneBundles.h"

#include "resources/AssetFileInfo.h"
#include "resources/AssetManager.h"
#include "resources/BundleFileInfo.h"
#include "resources/CFileSystem.h"

namespace Framework::SceneMgr {

namespace {

using Framework::Asset::AssetManager;

class ManagerBundles final : public ISceneBundles {
public:
    std::string BundleOfAsset(std::string_view assetPath) override {
        std::shared_ptr<Framework::FileSys::AssetFileInfo> info;
        // An unknown asset, a null info and an asset that belongs to no bundle all give the empty
        // path.
        if (!Framework::FileSys::CFileSystem::TryGetAssetFileInfo(assetPath, info) || !info ||
            !info->belongBundle)
            return {};
        return info->belongBundle->path;
    }
    Framework::Asset::AssetRequestPtr LoadBundleAsync(std::string_view bundlePath,
                                                      Callback callback) override {
        return AssetManager::Instance().LoadBundleAsync(
            bundlePath, Framework::Asset::AssetRequestCallback(std::move(callback)), false);
    }
    Framework::Asset::AssetRequestPtr LoadBundle(std::string_view bundlePath) override {
        return AssetManager::Instance().LoadBundle(bundlePath, false);
    }
    void UnloadBundle(std::string_view bundlePath) override {
        AssetManager::Instance().UnloadBundle(bundlePath);
    }
};

}  // namespace

ISceneBundles& ISceneBundles::Current() {
    // Built on the first call and kept as the fallback. An installed object is only pointed to, so
    // it must outlive its use or be withdrawn with SetCurrent(nullptr).
    static ManagerBundles manager;
    return s_current ? *s_current : manager;
}

}  // namespace Framework::SceneMgr
