#pragma once
// Resolves asset and bundle paths through the file system (CFileSystem) and hands out the
// pooled requests; records each finished request in its pool when ASSET_REQUEST_FINISHED
// arrives. Main thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/INotification.h"
#include "engine/assets/AssetType.h"
#include "resources/AssetManagerPool.h"

namespace Framework::Asset {

class AssetRequestFactory : public std::enable_shared_from_this<AssetRequestFactory> {
public:
    static std::shared_ptr<AssetRequestFactory> Create();
    ~AssetRequestFactory();
    AssetRequestFactory(const AssetRequestFactory&) = delete;
    AssetRequestFactory& operator=(const AssetRequestFactory&) = delete;

    // Null, with an error line on the console, when the file system does not know the path or
    // the bundle that holds it.
    std::shared_ptr<BundleAssetRequest> GetAssetRequest(std::string_view assetPath,
                                                        const OrlaxEngine::AssetType& type, bool isAsync,
                                                        bool weakReference);
    template <class T>
    std::shared_ptr<BundleAssetRequest> GetAssetRequest(std::string_view assetPath, bool isAsync,
                                                        bool weakReference) {
        return GetAssetRequest(assetPath, OrlaxEngine::AssetType::Of<T>(), isAsync, weakReference);
    }
    std::shared_ptr<BundleRequest> GetBundleRequest(std::string_view bundlePath, bool isAsync,
                                                    bool weakReference);
    // Whether the bundle-asset pool records a request (finished or loading) for the asset.
    bool ContainsAssetRequest(std::string_view assetPath);

    // One reference less on the recorded request of the path; nothing for a path without one.
    void FreeAssetRequest(std::string_view assetPath);
    // Acts only on bundle-asset requests.
    void FreeAssetRequest(const AssetRequestPtr& request);
    void FreeBundleRequest(std::string_view bundlePath);
    void FreeBundleRequest(const std::shared_ptr<IBundleRequest>& request);

    void OnRequestFinished(Noti::INotification& notification);
    // Stops listening and empties the pools; unloads nothing.
    void Dispose();

    BundleRequestPool& bundleRequestPool() { return *s_bundleRequestPool; }
    BundleAssetRequestPool& bundleAssetRequestPool() { return *s_bundleAssetRequestPool; }

    // The bundles whose synchronous start is on the stack, to refuse a dependency cycle.
    bool IsStartingBundle(std::string_view bundlePath) const;
    class BundleStartScope {
    public:
        BundleStartScope(AssetRequestFactory& factory, std::string bundlePath) : m_factory(factory) {
            m_factory.m_startingBundles.push_back(std::move(bundlePath));
        }
        ~BundleStartScope() { m_factory.m_startingBundles.pop_back(); }
        BundleStartScope(const BundleStartScope&) = delete;
        BundleStartScope& operator=(const BundleStartScope&) = delete;

    private:
        AssetRequestFactory& m_factory;
    };

private:
    AssetRequestFactory();

    std::unique_ptr<BundleRequestPool> s_bundleRequestPool;
    std::unique_ptr<BundleAssetRequestPool> s_bundleAssetRequestPool;
    std::vector<std::string> m_startingBundles;
    bool m_listening = false;
};

}  // namespace Framework::Asset
