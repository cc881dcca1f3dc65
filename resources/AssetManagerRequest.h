#pragma once
// The request kinds of the asset manager. A request is shared by the pool that records it, by
// the requests that depend on it and by every caller that received it; its reference count is
// the separate, explicit count of loads not yet matched by unloads, and it alone decides when the
// asset is unloaded. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetType.h"
#include "engine/runtime/AsyncOperation.h"
#include "resources/AssetFileInfo.h"
#include "resources/BundleFileInfo.h"
#include "resources/IAssetRequest.h"

namespace Framework::Asset {

class AssetRequestFactory;

class AbstractAssetRequest : public virtual IAssetRequest,
                             public IReference,
                             public std::enable_shared_from_this<AbstractAssetRequest> {
public:
    std::shared_ptr<OrlaxEngine::Object> asset() const override { return m_asset; }
    const std::string& path() const override { return m_path; }
    // The engine operation's progress once one was started, else the request's own.
    float progress() const override;
    bool isDone() const override { return m_isDone; }
    bool hasError() const override { return !m_error.empty(); }
    const std::string& error() const override { return m_error; }
    void SetError(std::string error) override { m_error = std::move(error); }
    bool isPersist() const override { return m_isPersist; }
    void SetIsPersist(bool persist) override { m_isPersist = persist; }
    void AddOnFinished(const AssetRequestCallback& callback) override;
    void RemoveOnFinished(const AssetRequestCallback& callback) override;
    // Drops the callbacks and reads as not done, with the error "Disposed"; keeps the asset.
    void Dispose() override;
    OrlaxEngine::WaitUntil Wait() override;

    int referenceCount() const override;
    bool HasReference() const override { return m_referenceCount > 0; }
    void Reference() override { ++m_referenceCount; }
    void UnReference() override { --m_referenceCount; }

    bool isAsync() const { return m_isAsync; }
    // Gives back the references this request took on other requests (its bundle, its
    // dependencies); once only, whatever calls it first: a failed or unheld completion, or the
    // last release.
    virtual void ReleaseHeld() {}
    bool MadeBy(const std::shared_ptr<AssetRequestFactory>& factory) const;

protected:
    AbstractAssetRequest(std::string path, bool isAsync, std::weak_ptr<AssetRequestFactory> factory);

    // Finished, with or without an error: progress 1, done, ASSET_REQUEST_FINISHED (the pool
    // records the request there), then the callbacks present at that moment.
    void Complete();
    // Runs then(self, op) when the engine operation completes. The operation keeps the request
    // alive meanwhile, so a request released before then still sees what arrives (and unloads it).
    template <class Self, class Op, class Then>
    void Await(const std::shared_ptr<Op>& op, Then then) {
        m_asyncOperation = op;
        op->OnCompleted([self = SharedSelf<Self>(), then](OrlaxEngine::AsyncOperation& done) {
            self->m_finishedOperation = done.shared_from_this();
            then(*self, static_cast<Op&>(done));
        });
    }
    template <class Self>
    std::shared_ptr<Self> SharedSelf() {
        return std::static_pointer_cast<Self>(shared_from_this());
    }
    template <class Self>
    std::weak_ptr<Self> WeakSelf() {
        return SharedSelf<Self>();
    }

    // Held weakly while in flight (the player owns it); kept once it has finished.
    std::weak_ptr<OrlaxEngine::AsyncOperation> m_asyncOperation;
    std::shared_ptr<OrlaxEngine::AsyncOperation> m_finishedOperation;
    std::string m_path;
    std::shared_ptr<OrlaxEngine::Object> m_asset;
    std::string m_error;
    int m_referenceCount = 0;
    bool m_isAsync;
    float m_progress = 0;
    bool m_isDone = false;
    bool m_isPersist = false;
    std::vector<AssetRequestCallback> onFinished;
    std::weak_ptr<AssetRequestFactory> m_factory;
};

class BundleRequest final : public AbstractAssetRequest, public IBundleRequest {
public:
    BundleRequest(const FileSys::BundleFileInfo& info, bool isAsync,
                  std::weak_ptr<AssetRequestFactory> factory);

    const std::string& realPath() const override { return m_realPath; }
    std::shared_ptr<OrlaxEngine::AssetBundle> assetBundle() const {
        return std::static_pointer_cast<OrlaxEngine::AssetBundle>(m_asset);
    }
    // Requests its dependencies (synchronously, in list order), waits for those still loading,
    // then opens its file at byte offset BUNDLE_OFFSET.
    void Start() override;
    // The dependencies it had to wait for.
    std::vector<std::shared_ptr<IBundleRequest>> GetDependentRequests() const;
    void SetIsPersist(bool persist) override;
    void ReleaseHeld() override;

    // Bundle files carry 32 bytes ahead of the bundle data.
    static constexpr std::uint64_t BUNDLE_OFFSET = 32;

private:
    void OnDependencyFinished(const AssetRequestPtr& dependency);
    void LoadFile();
    void FileOpened(std::shared_ptr<OrlaxEngine::AssetBundle> bundle);

    std::vector<std::shared_ptr<BundleRequest>> m_loadingDependencies;
    std::vector<std::shared_ptr<BundleRequest>> m_heldDependencies;
    std::string m_realPath;
};

class BundleAssetRequest final : public AbstractAssetRequest, public IBundleAssetRequest {
public:
    BundleAssetRequest(const FileSys::AssetFileInfo& info, OrlaxEngine::AssetType type, bool isAsync,
                       std::weak_ptr<AssetRequestFactory> factory);

    std::shared_ptr<IBundleRequest> bundleRequest() const override { return m_bundleRequest; }
    const std::string& bundlePath() const { return m_bundlePath; }
    // Takes its bundle (synchronously), waits while that bundle is loading, then loads the asset.
    void Start() override;
    void ReleaseHeld() override;

private:
    void LoadFromBundle();
    void AssetLoaded(std::shared_ptr<OrlaxEngine::Object> asset);

    OrlaxEngine::AssetType m_type;
    std::shared_ptr<BundleRequest> m_bundleRequest;
    bool m_holdsBundle = false;
    std::string m_bundlePath;
};

// An asset of the player's built-in resources.
class ResourceAssetRequest final : public AbstractAssetRequest, public IResourceAssetRequest {
public:
    ResourceAssetRequest(const FileSys::AssetFileInfo& info, OrlaxEngine::AssetType type, bool isAsync,
                         std::weak_ptr<AssetRequestFactory> factory);
    void Start() override;

private:
    void Loaded(std::shared_ptr<OrlaxEngine::Object> asset);
    OrlaxEngine::AssetType m_type;
};

// Editor assets do not exist outside the editor: it fails at Start, without notification.
class EditorAssetRequest final : public AbstractAssetRequest, public IEditorAssetRequest {
public:
    EditorAssetRequest(const FileSys::AssetFileInfo& info, OrlaxEngine::AssetType type, bool isAsync,
                       std::weak_ptr<AssetRequestFactory> factory);
    void Start() override;
};

}  // namespace Framework::Asset
