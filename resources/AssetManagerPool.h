#pragma once
// Request pools of the asset manager: per pool, the requests that finished without error and are
// referenced (loaded map) and the asynchronous requests in flight (loading map), both by path.
// A path has at most one request per pool, whatever asset type later callers ask for.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/util/StringHash.h"
#include "engine/assets/AssetType.h"
#include "resources/AssetManagerRequest.h"

namespace Framework::Asset {

class AssetRequestFactory;

template <class R>
class AbstractRequestPool {
public:
    using RequestPtr = std::shared_ptr<R>;
    using Map = std::unordered_map<std::string, RequestPtr, Framework::detail::StringHash, std::equal_to<>>;

    AbstractRequestPool() = default;
    AbstractRequestPool(const AbstractRequestPool&) = delete;
    AbstractRequestPool& operator=(const AbstractRequestPool&) = delete;
    virtual ~AbstractRequestPool() = default;

    bool ContainsRequest(std::string_view path) const;
    // True when either map holds this very request.
    bool ContainsRequest(const RequestPtr& request) const;
    // The loaded map first, then the loading map; null when neither holds the path.
    RequestPtr FindRequest(std::string_view path) const;
    bool TryFindRequest(std::string_view path, RequestPtr& request) const;
    // A finished request: out of the loading map; unheld, it unloads itself at once; held and
    // without error, into the loaded map; held with an error, kept by no map (the next load of
    // the path starts anew) after giving back what it took from other requests.
    virtual void RecordRequest(const RequestPtr& request);
    // One reference less on the path's request; nothing for a path that no map holds.
    void FreeRequest(std::string_view path);
    // One reference less; at none the request is unloaded and disposed.
    void FreeRequest(const RequestPtr& request);
    void UnloadRequest(const RequestPtr& request);
    // On the last release.
    virtual void UnloadAsset(R& request) = 0;
    // On an unheld completion.
    virtual void UnloadSelfAsset(R& request) = 0;
    // Empties both maps; unloads nothing.
    virtual void Dispose();

    const Map& loadedDict() const { return m_loadedDict; }
    const Map& loadingDict() const { return m_loadingDict; }

protected:
    // An existing request of the path (referenced unless weak), else a new one from make(),
    // recorded as loading when asynchronous, referenced unless weak, and started.
    template <class Make>
    RequestPtr GetRequestWith(const std::string& path, bool isAsync, bool weakReference, Make&& make) {
        RequestPtr request;
        if (TryFindRequest(path, request)) {
            if (!weakReference) request->Reference();
            return request;
        }
        request = make();
        if (isAsync) m_loadingDict.insert_or_assign(path, request);
        if (!weakReference) request->Reference();
        request->Start();
        // A synchronous request that waits for a bundle loading asynchronously is still loading:
        // later loads of the path share it instead of starting a second one that would replace
        // it in the loaded map and keep its references for ever.
        if (!isAsync && !request->isDone() && !request->hasError() && !ContainsRequest(path))
            m_loadingDict.insert_or_assign(path, request);
        return request;
    }

    Map m_loadedDict;
    Map m_loadingDict;
};

extern template class AbstractRequestPool<BundleRequest>;
extern template class AbstractRequestPool<BundleAssetRequest>;
extern template class AbstractRequestPool<ResourceAssetRequest>;
extern template class AbstractRequestPool<EditorAssetRequest>;

class BundleRequestPool final : public AbstractRequestPool<BundleRequest> {
public:
    RequestPtr GetRequest(const FileSys::BundleFileInfo& info, bool isAsync, bool weakReference,
                          const std::weak_ptr<AssetRequestFactory>& factory);
    void UnloadAsset(BundleRequest& request) override;
    void UnloadSelfAsset(BundleRequest& request) override;
};

class BundleAssetRequestPool final : public AbstractRequestPool<BundleAssetRequest> {
public:
    RequestPtr GetRequest(const FileSys::AssetFileInfo& info, const OrlaxEngine::AssetType& type,
                          bool isAsync, bool weakReference,
                          const std::weak_ptr<AssetRequestFactory>& factory);
    void UnloadAsset(BundleAssetRequest& request) override;
    void UnloadSelfAsset(BundleAssetRequest& request) override;
};

// Pools whose requests unload only their own asset, with the filtered unload either way.
template <class R>
class FilteredAssetRequestPool final : public AbstractRequestPool<R> {
public:
    using typename AbstractRequestPool<R>::RequestPtr;
    RequestPtr GetRequest(const FileSys::AssetFileInfo& info, const OrlaxEngine::AssetType& type,
                          bool isAsync, bool weakReference,
                          const std::weak_ptr<AssetRequestFactory>& factory) {
        return this->GetRequestWith(info.path, isAsync, weakReference,
                                    [&] { return std::make_shared<R>(info, type, isAsync, factory); });
    }
    void UnloadAsset(R& request) override;
    void UnloadSelfAsset(R& request) override { UnloadAsset(request); }
};
using ResourceAssetRequestPool = FilteredAssetRequestPool<ResourceAssetRequest>;
using EditorAssetRequestPool = FilteredAssetRequestPool<EditorAssetRequest>;

// The engine's unload of a single asset, except for object templates, components, textures and
// sprites, which are never unloaded one by one. Null does nothing.
void UnloadAssetFiltered(OrlaxEngine::Object* asset);

template <class R>
void FilteredAssetRequestPool<R>::UnloadAsset(R& request) {
    UnloadAssetFiltered(request.asset().get());
}

}  // namespace Framework::Asset
