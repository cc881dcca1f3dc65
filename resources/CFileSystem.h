#pragma once
// The one entry to the active file system. At first use it creates the class named by the text
// of "DI/FileSystem.txt" in the working folder when that file exists, else
// "Framework.FileSys.FileSystem"; the choice lasts for the process (Reset is for tests).
// Main thread, except where an operation says otherwise.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "resources/IFileSystem.h"

namespace Framework::FileSys {

class FileSystem;

class CFileSystem {
public:
    static constexpr std::string_view DI_FILE = "DI/FileSystem.txt";
    static constexpr std::string_view DEFAULT = "Framework.FileSys.FileSystem";

    static IFileSystem& GetInstance();
    // The active implementation when it is a FileSystem, else null (the DLC operations need it).
    static FileSystem* GetFileSystem();

    using Factory = std::function<std::unique_ptr<IFileSystem>()>;
    static void RegisterFileSystemClass(std::string fullName, Factory factory);
    // Forgets the active implementation; the next use chooses again.
    static void Reset();

    static OrlaxEngine::Routine PreUpdate(UpdateErrorCallback errorCallback) {
        return GetInstance().PreUpdate(std::move(errorCallback));
    }
    static OrlaxEngine::Routine DoUpdate(UpdateProgressCallback progressCallback,
                                         UpdateErrorCallback errorCallback) {
        return GetInstance().DoUpdate(std::move(progressCallback), std::move(errorCallback));
    }
    static int GetNeedDownloadFileCount() { return GetInstance().GetNeedDownloadFileCount(); }
    static std::int64_t GetNeedDownloadBytes() { return GetInstance().GetNeedDownloadBytes(); }
    static bool BundleExists(std::string_view bundlePath) { return GetInstance().BundleExists(bundlePath); }
    static bool AssetExists(std::string_view assetPath) { return GetInstance().AssetExists(assetPath); }
    static bool TryGetAssetFileInfo(std::string_view assetPath, std::shared_ptr<AssetFileInfo>& info) {
        return GetInstance().TryGetAssetFileInfo(assetPath, info);
    }
    static bool TryGetBundleFileInfo(std::string_view bundlePath, std::shared_ptr<BundleFileInfo>& info) {
        return GetInstance().TryGetBundleFileInfo(bundlePath, info);
    }
    static const BundleList* GetBundleDependencies(std::string_view bundlePath) {
        return GetInstance().GetBundleDependencies(bundlePath);
    }
    static bool IsDLCReady(std::string_view dlcName) { return GetInstance().IsDLCReady(dlcName); }
    static void DownloadDLC(std::string_view dlcName) { GetInstance().DownloadDLC(dlcName); }
    static bool MarkDLC(std::string_view dlcName) { return GetInstance().MarkDLC(dlcName); }
    static void SetCarrierDataNetworkPremitted(bool permitted) {
        GetInstance().SetCarrierDataNetworkPremitted(permitted);
    }
    static bool GetCarrierDataNetworkPermitted() { return GetInstance().GetCarrierDataNetworkPermitted(); }
};

}  // namespace Framework::FileSys
