#pragma once
// The managed file system: installed (LOCAL_ROOT), packaged (PACKAGE_ROOT) and remote
// (REMOTE_ROOT) files, each described by a version list and a build number, merged into the
// newest set, from which the asset, bundle and DLC maps are built. Callers go through
// CFileSystem; the update and DLC code use the building blocks below.
//
// Every name from a list is untrusted: a name that PathSafety rejects is dropped at parse time
// with an error line, so no later step reads, writes or deletes a path outside the data folder.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/util/StringHash.h"
#include "engine/objects/Ref.h"
#include "resources/DLCFilesInfo.h"
#include "resources/FileSession.h"
#include "resources/FileVersion.h"
#include "resources/IFileSystem.h"
#include "resources/VersionMap.h"

namespace Framework::Noti {
class INotification;
}

namespace Framework::FileSys {

class DLCDownloaderManager;

namespace detail {
class StepTimer;
}

class FileSystem : public IFileSystem {
public:
    using FileVersion = Framework::FileSys::FileVersion;
    using FileSession = Framework::FileSys::FileSession;
    template <class T>
    using NameMap =
        std::unordered_map<std::string, std::shared_ptr<T>, Framework::detail::StringHash, std::equal_to<>>;

    // Lower case, without the dot; every bundle name in the lists ends with it.
    static constexpr std::string_view BUNDLE_EXTENSION = "bundle";
    static constexpr std::string_view DEFAULT_REMOTE_IP = "http://127.0.0.1:8090/";
    static constexpr std::string_view DEFAULT_REMOTE_FOLDER = "orvane_res/test/";

    static constexpr std::string_view APP_NO = "AppNo.txt";
    static constexpr std::string_view BUILD_NO = "BuildNo.txt";
    static constexpr std::string_view FILES_MD5 = "FilesMD5.txt";
    static constexpr std::string_view DLC_MARKS = "DlcMarks.txt";
    static constexpr std::string_view IN_BUNDLE_ASSETS_MAP = "bundles/InBundleAssetsMap.txt";
    static constexpr std::string_view BUNDLE_DEPENDENCY = "bundles/BundleDependency.txt";
    static constexpr std::string_view PACKAGE_BUILD_NO = "RES::Config/BuildNo";
    static constexpr std::string_view PACKAGE_APP_NO = "RES::Config/AppNo";
    static constexpr std::array<std::string_view, 5> EXTRACT_EXTENSIONS{"dpc", "bytes", "txt", "lua",
                                                                        BUNDLE_EXTENSION};
    static constexpr std::array<std::string_view, 2> RELEASE_BUNDLE_LIST{"bundles/b_lua.bundle",
                                                                         "bundles/b_sarvik.bundle"};
    static constexpr std::string_view UPDATE_CONFIG_PLATFORM_TYPE_FILEPATH = "RES::Config/update_platform";
    static constexpr std::string_view UPDATE_CONFIG_ALLPLATFORM_FILEPATH = "RES::Config/update_allplatform";
    static constexpr std::string_view UPDATE_LANGUAGE_FILEPATH = "RES::Config/update_language";
    static constexpr std::string_view APP_ENVIRONMENT_FILEPATH = "RES::Config/app_environment";
    static constexpr std::string_view APP_BRANCH_FILEPATH = "RES::Config/app_branch";
    static constexpr std::string_view RELEASED_MARKER_EXT = ".released";
    // Written by the repair request; the next pre-update deletes these and then the marker.
    static constexpr std::string_view FORCE_CLEAR = "forceclear";
    static constexpr std::array<std::string_view, 3> FORCE_CLEAR_FILES{"aquamapinfo.dpc", "elementdata.dpc",
                                                                       "elementdata_split.dpc"};
    static constexpr std::array<std::string_view, 2> FORCE_CLEAR_FOLDERS{"bundles", "LanguageDPC"};

    // Process-wide roots, taken from the application's folders at first use; the remote ones
    // are replaced by the updater. Safe from any thread.
    static std::string LOCAL_ROOT();
    static std::string TEMP_LOCAL_ROOT();
    static std::string PACKAGE_ROOT();
    static std::string REMOTE_IP();
    static std::string REMOTE_ROOT();
    static std::vector<std::string> REMOTE_BACKUPS();
    static std::string PACKAGE_BUNDLE_PATH();
    static std::string LOCAL_BUNDLE_PATH();
    static std::string REMOTE_BUNDLE_PATH();
    static std::string LOCAL_BUILD_NO();
    static std::string LOCAL_FILES_MD5();
    static std::string LOCAL_DLC_MARKS();
    static std::string PACKAGE_FILES_MD5();
    static std::string REMOTE_BUILD_NO();
    static std::string REMOTE_APP_NO();
    static std::string REMOTE_FILES_MD5();
    static std::string UPDATE_LANGUAGE_FILEPATH_OVERRIDE();
    static std::string UPDATE_LANGUAGE_SELECT();
    static void SetRemote(std::string remoteIp, std::string remoteRoot);
    static void SetRemoteBackups(std::vector<std::string> backups);
    // Forgets the roots so the next use reads the application's folders again (tests).
    static void ResetRoots();
    // A REMOTE_IP on the loopback host ("127.0.0.1", "localhost") is the development setting:
    // the update then reads nothing remote. Tests that serve the remote root from a loopback
    // server switch this on.
    static void SetLoopbackIsRemote(bool remote);
    // True for such a development address, unless the switch above is on.
    static bool IsDevelopmentAddress(const std::string& address);
    // The host whose name the start of the update looks up in advance: only a named host of an
    // http or https address; "" for file and other addresses, the loopback host and numeric
    // addresses, which need no name service.
    static std::string NameLookupHost(const std::string& address);

    // The updater screen's overall bar (begin, end, duration); the gathering sets it at each
    // yield. Main thread.
    using FakeProgressHandler = std::function<void(float, float, float)>;
    static void SetFakeProgressHandler(FakeProgressHandler handler);

    // The next backup of origUrl from REMOTE_BACKUPS at or after backupIdx, or "" when none is
    // left; backupIdx moves past the pair used (or past the last pair).
    static std::string GetRemoteBackupUrl(const std::string& origUrl, int& backupIdx);

    // Build number of the installed files; scripts read it.
    static inline std::atomic<std::int64_t> currentBuildNo{0};

    FileSystem();
    ~FileSystem() override;

    // IFileSystem
    OrlaxEngine::Routine PreUpdate(UpdateErrorCallback errorCallback) override;
    OrlaxEngine::Routine DoUpdate(UpdateProgressCallback progressCallback,
                                  UpdateErrorCallback errorCallback) override;
    int GetNeedDownloadFileCount() override;
    std::int64_t GetNeedDownloadBytes() override;
    bool BundleExists(std::string_view bundlePath) override;
    bool AssetExists(std::string_view assetPath) override;
    bool TryGetAssetFileInfo(std::string_view assetPath, std::shared_ptr<AssetFileInfo>& info) override;
    bool TryGetBundleFileInfo(std::string_view bundlePath, std::shared_ptr<BundleFileInfo>& info) override;
    const BundleList* GetBundleDependencies(std::string_view bundlePath) override;
    bool IsDLCReady(std::string_view dlcName) override;
    void DownloadDLC(std::string_view dlcName) override;
    bool MarkDLC(std::string_view dlcName) override;
    void SetCarrierDataNetworkPremitted(bool permitted) override;
    bool GetCarrierDataNetworkPermitted() override;

    // The DLC downloader, made at first need on the scene object "dlc_downloader" (kept across
    // scene loads), with a process-wide listener that marks every DLC it completes.
    DLCDownloaderManager* PrepareDLCDownloaderManager();

    // --- Building blocks of the update ---

    // A list of more lines than this is refused as a whole rather than held in memory.
    static constexpr std::size_t MAX_LIST_LINES = 500000;
    // A listed size below 0 or above this reads as 0, like one that does not parse: sizes are
    // summed over whole lists (download bytes, DLC sizes), and these sums must not overflow.
    static constexpr std::int64_t MAX_FILE_SIZE = std::int64_t{1} << 43;
    // What a parse saw: entries added, lines skipped that were not blank (invalid, unsafe or
    // repeated names), and whether the list was refused for having more than MAX_LIST_LINES.
    struct ParseResult {
        std::size_t entries = 0;
        std::size_t skipped = 0;
        bool tooManyLines = false;
    };

    // One version-list line into an entry that owns its strings; false for a skipped line
    // (logged unless blank).
    static bool TryParseFileVersion(std::string_view line, FileVersion& entry);
    // Clears target and fills it from lines, yielding whenever a 20 ms slice is used up.
    static OrlaxEngine::Routine ParseFileVerInfo(std::vector<std::string> lines, VersionMap& target,
                                                 ParseResult* result = nullptr);
    // The same over a whole list text, which target keeps and its entries point into: lines
    // end at "\n", or with anyLineEnd (local files) at "\n", "\r\n" or "\r".
    static OrlaxEngine::Routine ParseFileVerText(std::string text, bool anyLineEnd, VersionMap& target,
                                                 ParseResult* result = nullptr);
    // A whole text holding one decimal 64-bit number, white space around allowed.
    static std::optional<std::int64_t> ParseBuildNo(std::string_view text);
    // The local list overlaid with the newer of the package and remote lists.
    static VersionMap BuildNewestList(const VersionMap& local, const VersionMap& package,
                                      const VersionMap& remote, std::int64_t localBuildNo,
                                      std::int64_t packageBuildNo, std::int64_t remoteBuildNo);
    // The same on the local list itself, which becomes the newest: the package and remote
    // entries that win are shared with their lists (whose texts it keeps), not copied.
    static VersionMap BuildNewestList(VersionMap&& local, const VersionMap& package, const VersionMap& remote,
                                      std::int64_t localBuildNo, std::int64_t packageBuildNo,
                                      std::int64_t remoteBuildNo);

    // Fills the marks from LOCAL_DLC_MARKS (an empty set when it does not exist).
    void LoadDLCMarks();
    // m_hasBundleReleased from the release markers in LOCAL_ROOT.
    void ComputeReleaseBundleState();
    // Asset, bundle and DLC maps, then the in-bundle map and the dependencies, time-sliced with
    // progress "build_asset", "build_belong", "build_dependency". An unreadable index file calls
    // errorCallback("building", message) and sets *ok false.
    // With a timer, one timing line after each step.
    OrlaxEngine::Routine BuildLookupMaps(const VersionMap& newest, UpdateProgressCallback progressCallback,
                                         UpdateErrorCallback errorCallback, bool* ok,
                                         detail::StepTimer* timer = nullptr);

    // --- State ---
    std::atomic<std::int64_t> localBuildNo{0};
    std::atomic<std::int64_t> packageBuildNo{0};
    std::atomic<std::int64_t> remoteBuildNo{0};

    VersionMap& LocalVerMap() { return m_localVerMap; }
    VersionMap& PackageVerMap() { return m_packageVerMap; }
    VersionMap& RemoteVerMap() { return m_remoteVerMap; }
    const NameMap<AssetFileInfo>& AssetInfoMap() const { return s_assetInfoMap; }
    const NameMap<BundleFileInfo>& BundleInfoMap() const { return s_bundleInfoMap; }
    std::shared_ptr<DLCFilesInfo> GetDLCInfo(std::string_view dlcName) const;
    // Null before the marks are loaded.
    const std::vector<std::string>* DLCMarks() const { return m_dlcMarks ? &*m_dlcMarks : nullptr; }
    bool HasBundleReleased(std::size_t releaseIndex) const { return m_hasBundleReleased.at(releaseIndex); }
    std::optional<std::vector<FileSession>>& DownloadSessions() { return downloadSessions; }
    std::optional<std::vector<FileSession>>& ExtractSessions() { return extractSessions; }

private:
    void ForceClear();
    // The download and extraction jobs from the three lists, time-sliced.
    OrlaxEngine::Routine GatherSessions();
    // Runs the jobs into TEMP_LOCAL_ROOT, verifies and installs them; the first failure ends
    // the pass with one line in errors and keeps TEMP_LOCAL_ROOT.
    static OrlaxEngine::Routine DoFileSessions(std::vector<FileSession>& sessions,
                                               UpdateProgressCallback progress,
                                               std::vector<std::string>& errors);
    void WriteBackNewest(const VersionMap& newest, std::int64_t newestBuildNo);
    void ClearLookupMaps();
    OrlaxEngine::Routine BuildAssetMap(const VersionMap& newest, UpdateProgressCallback progress);
    // One pass over the "|"-separated lines of a listed index file; lines with a field count
    // outside [minFields, maxFields] are logged with invalidText, the others handled, and after
    // each handled line the 20 ms slice test reports (phase, base + span * index / lines).
    struct IndexWalk {
        const char* phase;
        float base, span;
        std::size_t minFields, maxFields;
        std::string invalidText;
        std::function<void(const std::vector<std::string_view>&, const std::string&)> handle;
    };
    OrlaxEngine::Routine WalkIndexFile(std::string_view name, IndexWalk walk, UpdateProgressCallback progress,
                                       UpdateErrorCallback errorCallback, bool* ok);
    OrlaxEngine::Routine BuildInBundleMap(UpdateProgressCallback progress, UpdateErrorCallback error,
                                          bool* ok);
    OrlaxEngine::Routine BuildDependencies(UpdateProgressCallback progress, UpdateErrorCallback error,
                                           bool* ok);
    // The lines of a listed index file, or nullopt after errorCallback("building", ...).
    std::optional<std::vector<std::string>> ReadIndexFile(std::string_view name,
                                                          const UpdateErrorCallback& error);
    bool IsMarked(std::string_view dlcName) const;
    // Reads a local or packaged build number; 0 when missing or not a number.
    static std::int64_t ReadLocalBuildNo(const std::string& path);

    VersionMap m_localVerMap;
    VersionMap m_packageVerMap;
    VersionMap m_remoteVerMap;
    std::optional<std::vector<std::string>> m_dlcMarks;  // in marking order
    std::optional<std::vector<FileSession>> downloadSessions;
    std::optional<std::vector<FileSession>> extractSessions;
    NameMap<AssetFileInfo> s_assetInfoMap;
    NameMap<BundleFileInfo> s_bundleInfoMap;
    NameMap<DLCFilesInfo> s_dlcInfoMap;
    std::array<bool, RELEASE_BUNDLE_LIST.size()> m_hasBundleReleased{};
    void OnDLCDownloadComplete(Framework::Noti::INotification& noti);
    void ReleaseDLCDownloaderManager();
    OrlaxEngine::Ref<DLCDownloaderManager> m_dlc_downloader_mgr;
    bool m_dlcCompleteListener = false;
};

}  // namespace Framework::FileSys
