#pragma once
// Loads assets and bundles by path, synchronously or asynchronously, and shares each loaded
// asset among its users through reference-counted requests: a second load of a path returns the
// same request, and the asset (and, transitively, its bundle and the bundles that one depends
// on) is unloaded when the last user has released it. Every load that is not weak adds one
// reference, which one UnloadAsset / UnloadBundle of the same path takes back; a weak load
// takes none. Failures are request states: the request still completes and calls back, is kept
// by no pool, and a later load of the path starts anew. Main thread.
#include <memory>
#include <string_view>

#include "core/util/Singleton.h"
#include "engine/assets/AssetType.h"
#include "resources/AssetManagerFactory.h"
#include "resources/IAssetRequest.h"

namespace Framework::Asset {

// Process-wide switches; nothing reads them.
struct AssetManagerSettings {
    static inline bool ASSETDATABASE_FALL_BACK = true;
    static inline bool TEMP_FILE_IO_FALL_BACK = true;
};

class AssetManager : public Framework::Utils::NonOrlax::Singleton<AssetManager> {
public:
    // The asset's request, started synchronously: done on return unless the same path is already
    // loading asynchronously. Null when the path is unknown.
    AssetRequestPtr LoadAsset(std::string_view assetPath, const OrlaxEngine::AssetType& type,
                              bool weakReference = false);
    template <class T>
    AssetRequestPtr LoadAsset(std::string_view assetPath, bool weakReference = false) {
        return LoadAsset(assetPath, OrlaxEngine::AssetType::Of<T>(), weakReference);
    }
    // Started asynchronously; the callback runs at once when the request is already done, else
    // when it finishes (with or without error). Null, and no callback, when the path is unknown.
    AssetRequestPtr LoadAssetAsync(std::string_view assetPath, const OrlaxEngine::AssetType& type,
                                   const AssetRequestCallback& callback = {}, bool weakReference = false);
    template <class T>
    AssetRequestPtr LoadAssetAsync(std::string_view assetPath, const AssetRequestCallback& callback = {},
                                   bool weakReference = false) {
        return LoadAssetAsync(assetPath, OrlaxEngine::AssetType::Of<T>(), callback, weakReference);
    }
    std::shared_ptr<IBundleRequest> LoadBundle(std::string_view bundlePath, bool weakReference = false);
    std::shared_ptr<IBundleRequest> LoadBundleAsync(std::string_view bundlePath,
                                                    const AssetRequestCallback& callback = {},
                                                    bool weakReference = false);
    void UnloadAsset(std::string_view assetPath) { m_factory->FreeAssetRequest(assetPath); }
    void UnloadBundle(std::string_view bundlePath) { m_factory->FreeBundleRequest(bundlePath); }
    bool ContainsAssetRequest(std::string_view assetPath) {
        return m_factory->ContainsAssetRequest(assetPath);
    }

    AssetRequestFactory& factory() { return *m_factory; }

    // Disposes the factory (its pools forget their requests, unloading nothing), then the instance.
    void Dispose() override;

private:
    friend class Framework::Utils::NonOrlax::Singleton<AssetManager>;
    AssetManager() : m_factory(AssetRequestFactory::Create()) {}

    std::shared_ptr<AssetRequestFactory> m_factory;
};

}  // namespace Framework::Asset
