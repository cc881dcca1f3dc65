/*
 * Implements the file system interface with fixed answers: nothing to download, no bundles and all
 * DLC ready, so code driving IFileSystem finds no update to wait for.
 */
#pragma once
// A file system without managed files: every asset path is a local file as given.
#include "resources/IFileSystem.h"

namespace Framework::FileSys {

class EmptyFileSystem : public IFileSystem {
public:
    OrlaxEngine::Routine PreUpdate(UpdateErrorCallback errorCallback) override;
    OrlaxEngine::Routine DoUpdate(UpdateProgressCallback progressCallback,
                                  UpdateErrorCallback errorCallback) override;
    int GetNeedDownloadFileCount() override { return 0; }
    std::int64_t GetNeedDownloadBytes() override { return 0; }
    bool BundleExists(std::string_view) override { return false; }
    bool AssetExists(std::string_view assetPath) override;
    bool TryGetAssetFileInfo(std::string_view assetPath, std::shared_ptr<AssetFileInfo>& info) override;
    // Clears the caller's pointer as well, so an info left from an earlier lookup is not mistaken
    // for an answer.
    bool TryGetBundleFileInfo(std::string_view, std::shared_ptr<BundleFileInfo>& info) override {
        info = nullptr;
        return false;
    }
    // Null, not an empty list: callers must test it before use.
    const BundleList* GetBundleDependencies(std::string_view) override { return nullptr; }
    bool IsDLCReady(std::string_view) override { return true; }
    void DownloadDLC(std::string_view) override {}
    bool MarkDLC(std::string_view) override { return false; }
    // The permission given is dropped; the getter reports true regardless.
    void SetCarrierDataNetworkPremitted(bool) override {}
    bool GetCarrierDataNetworkPermitted() override { return true; }
};

}  // namespace Framework::FileSys
