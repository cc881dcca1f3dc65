#pragma once
// Optional content packs listed by the content server in "ExtFilesMD5.txt" (name|md5|size).
// Each pack is one file, fetched in the background by a download manager rooted at
// TEMP_LOCAL_ROOT, verified by its MD5 and installed under its listed name in LOCAL_ROOT. The
// end of a pack, installed or failed for good, is reported on the main thread.
//
// Names and digests from the list are untrusted: a line whose name is not a safe relative path,
// or whose md5 is not a plain file name, is skipped with an error line.
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/events/Event.h"
#include "resources/DownloadManager.h"

namespace Framework::FileSys {

struct ExpansionPackInfo {
    std::string name;  // relative to the remote and the local root
    std::string url;   // REMOTE_ROOT + name
    std::string md5;
    std::string size;  // as listed; nothing reads it
    bool IsValid() const { return true; }
};

class ExpansionPackSystem {
public:
    using DownloadManager = Orvane::NetworkDownloader::DownloadManager;
    using DownloadTaskErrorCode = Orvane::NetworkDownloader::DownloadTaskErrorCode;
    using DownloadTaskInfo = Orvane::NetworkDownloader::DownloadTaskInfo;

    static constexpr std::string_view FILES_MD5_EXT = "ExtFilesMD5.txt";

    // Class-wide roots, set at first use; Init takes the remote ones from the update
    // configuration when there is one. Safe from any thread.
    static std::string LOCAL_ROOT();
    static std::string TEMP_LOCAL_ROOT();
    static std::string REMOTE_IP();
    static std::string REMOTE_ROOT();
    static std::string REMOTE_FILES_MD5_EXT() { return REMOTE_ROOT() + std::string(FILES_MD5_EXT); }
    static void SetRemote(std::string remoteIp, std::string remoteRoot);
    // Forgets the roots so the next use reads the application's folders again (tests).
    static void ResetRoots();

    struct DownloadEndEventArgs {
        std::string id;  // the pack name
        bool bSucceeded = false;
        DownloadTaskErrorCode errorCode = DownloadTaskErrorCode::Success;
    };

    ExpansionPackSystem();
    // Stops the download worker first: its handler uses this object.
    ~ExpansionPackSystem();
    ExpansionPackSystem(const ExpansionPackSystem&) = delete;
    ExpansionPackSystem& operator=(const ExpansionPackSystem&) = delete;

    // Main thread: the download manager, the main-thread pump, the remote roots. options are
    // for the manager (tests give their clock).
    void Init(DownloadManager::Options options = {});

    // Blocking read of the remote list; nullopt with the reason when it cannot be read.
    std::optional<std::vector<std::string>> GetPackInfoRemoteMd5(std::string& error);
    // Replaces the list. A repeated name throws std::runtime_error; the packs before it stay.
    void LoadPackInfoList(const std::vector<std::string>& lines);
    void AddAllTaskToDownloadManager();

    bool IsPackInstalled(const std::string& packName, bool deleteIfMD5Error);
    bool StartDownload(const std::string& packName, bool quiet, bool retry, bool auto_speedlimit);
    void PauseAllTask();
    bool GetDownloadingInfo(const std::string& packName, DownloadTaskInfo& info);

    // The download manager's end event (worker thread): installs, restarts or reports.
    void OnDownloadTaskEnd(DownloadManager& sender, const DownloadManager::TaskEndArgs& args);
    void RaiseDownloadEndEvent(const std::string& packname, bool bSucceeded, DownloadTaskErrorCode errorCode);

    // Raised on the main thread.
    OrlaxEngine::Event<ExpansionPackSystem&, const DownloadEndEventArgs&> DownloadEndEvent;

    // The listed packs in list order. Written on the main thread only.
    const std::vector<ExpansionPackInfo>& PackInfoDict() const { return m_packs; }
    const ExpansionPackInfo* FindPack(std::string_view name) const;

private:
    std::vector<ExpansionPackInfo> m_packs;
    std::unordered_map<std::string, std::size_t> m_packIndex;
    std::unique_ptr<DownloadManager> m_downloadManager;
    std::mutex m_lock;
    bool m_closing = false;  // under m_lock
    // Reports queued for the main thread check it, so a report outliving the system is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Framework::FileSys
