#pragma once
// One transfer of the download manager: the set-up of DownloadData, then the body read in
// blocks of 8192 bytes through a throttle and appended to the destination, with a progress
// event after every block and a completion event at the end.
//
// The speed limit belongs to the transfer (32768 bytes per second with auto_speedlimit, else
// none), from its first block on; transfers of other downloaders do not change it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/events/Event.h"
#include "engine/runtime/Clock.h"
#include "resources/detail/DownloadAbort.h"

namespace Orvane::NetworkDownloader {

class DownloadEventArgs {
public:
    DownloadEventArgs(std::int64_t totalFileSize, std::int64_t currentFileSize);
    explicit DownloadEventArgs(std::string state) : downloadState(std::move(state)) {}
    DownloadEventArgs(int percent, std::string state)
        : percentDone(percent), downloadState(std::move(state)) {}

    int percentDone = 0;
    std::string downloadState;
    std::int64_t totalFileSize = 0;
    std::int64_t currentFileSize = 0;
};

class FileDownloader {
public:
    static constexpr std::size_t downloadBlockSize = 8192;
    static constexpr std::int64_t AUTO_SPEED_LIMIT = 32768;
    static constexpr double START_DELAY_SECONDS = 0.2;

    using DownloadProgressHandler = OrlaxEngine::Event<FileDownloader&, const DownloadEventArgs&>;

    // The clock paces the throttle and the pause before each transfer (default: steady time).
    explicit FileDownloader(std::shared_ptr<OrlaxEngine::Clock> clock = nullptr);
    // Cancels and waits for an asynchronous transfer.
    ~FileDownloader();
    FileDownloader(const FileDownloader&) = delete;
    FileDownloader& operator=(const FileDownloader&) = delete;

    DownloadProgressHandler ProgressChanged;
    OrlaxEngine::Event<> DownloadComplete;

    // Returns when the file is complete or the transfer was cancelled; throws on failure
    // (Orvane::Platform::HttpException for the HTTP layer, std::runtime_error otherwise).
    void Download(const std::string& url, const std::string& destFileName, bool auto_speedlimit);
    // The addresses in order, with the speed limit on, up to the first that completes; when all
    // fail, the last failure.
    void Download(const std::vector<std::string>& urls, const std::string& destFileName);
    // The same on a thread of its own; only the events tell how it went.
    void AsyncDownload(std::string url, std::string destFileName);
    void AsyncDownload(std::vector<std::string> urls, std::string destFileName);

    // Any thread: stops the running transfer at once (its open request is aborted).
    void Cancel();
    bool canceled() const { return m_canceled.load(); }
    // The running transfer's limit in bytes per second; 0 for none.
    std::int64_t SpeedLimit() const { return m_speedLimit.load(); }

    static std::string MakeFingerPrintFilePath(const std::string& path) { return path + ".fp"; }
    static bool IsFileInProgress(const std::string& path);

private:
    void RaiseProgress(std::int64_t current, std::int64_t total);
    void RunAsync(std::function<void()> work);

    std::shared_ptr<OrlaxEngine::Clock> m_clock;
    std::atomic<bool> m_canceled{false};
    std::atomic<std::int64_t> m_speedLimit{0};
    Framework::FileSys::detail::DownloadAbort m_abort;
    std::mutex m_asyncMutex;
    std::thread m_async;
};

}  // namespace Orvane::NetworkDownloader
