#pragma once
// Several asynchronous asset loads under one handle: wait for all of them, read the share that
// has settled, summarise what is missing, unload the group at once. A failed load is unloaded,
// reported in error() and counts as settled, so a batch with failures still finishes.
// Main thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/runtime/Routine.h"
#include "resources/IAssetRequest.h"

namespace Gameplay {

class CResMemAsyncBatch {
public:
    explicit CResMemAsyncBatch(int handle);
    CResMemAsyncBatch(const CResMemAsyncBatch&) = delete;
    CResMemAsyncBatch& operator=(const CResMemAsyncBatch&) = delete;

    // Starts one asynchronous, non-weak load; a path already requested is ignored, and so is a
    // path the asset manager does not know (it logs that itself).
    void AddRequest(std::string_view path, const OrlaxEngine::AssetType& type);
    template <class T>
    void AddRequest(std::string_view path) {
        AddRequest(path, OrlaxEngine::AssetType::Of<T>());
    }
    void OnRequestLoaded(const Framework::Asset::AssetRequestPtr& request);

    // Every requested path finished or failed.
    bool isDone() const;
    // Settled share of the requested paths; 1 with none requested.
    float progress() const;
    // Unloads every requested path, then forgets them, the outcomes and the error text; loads
    // still running report to nobody.
    void Clear();
    // "handle<finished/requested> { path, ... }" listing the requested paths not finished.
    std::string Damp() const;
    // For routines: co_yield batch.Wait() goes on once isDone.
    OrlaxEngine::WaitUntil Wait() const;

    int handle;
    const std::vector<std::string>& assetRequests() const { return _assetRequests; }
    const std::vector<std::string>& finishedRequests() const { return _finishedRequests; }
    const std::vector<std::string>& failedRequests() const { return _failedRequests; }
    // One line per failed load.
    const std::string& error() const { return m_error; }

private:
    std::vector<std::string> _assetRequests;
    std::vector<std::string> _finishedRequests;
    std::vector<std::string> _failedRequests;
    std::string m_error;
    // Completions hold it weakly with the generation they were started in: a batch that is gone
    // or cleared since ignores them.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};

}  // namespace Gameplay
