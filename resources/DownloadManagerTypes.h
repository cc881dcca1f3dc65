#pragma once
// The values the download manager hands out: task states, error codes, retry limits and the
// snapshots callers see in place of the tasks themselves.
#include <cstdint>
#include <optional>
#include <string>

namespace Orvane::NetworkDownloader {

enum class DownloadTaskStatus : std::int32_t {
    Paused = 0,  // not queued: new, paused, cancelled, or stopped on carrier data
    Waiting = 1,
    Downloading = 2,
    Checking = 3,
    Finished = 4,
    Failed = 5,
};

struct DownloadTaskStatusExtension {
    static bool CanStart(DownloadTaskStatus s) {
        return s == DownloadTaskStatus::Paused || s == DownloadTaskStatus::Failed;
    }
    static bool CanPause(DownloadTaskStatus s) {
        return s == DownloadTaskStatus::Waiting || s == DownloadTaskStatus::Downloading;
    }
    static bool HasError(DownloadTaskStatus s) { return s == DownloadTaskStatus::Failed; }
    static bool IsPaused(DownloadTaskStatus s) { return s == DownloadTaskStatus::Paused; }
    static bool IsWaiting(DownloadTaskStatus s) { return s == DownloadTaskStatus::Waiting; }
    static bool IsChecking(DownloadTaskStatus s) { return s == DownloadTaskStatus::Checking; }
};

enum class DownloadTaskErrorCode : std::int32_t {
    Success = 0,
    NetworkError = 1,  // the HTTP layer failed, or the body ended before its announced size
    IOError = 2,       // any other failure of an attempt
    Md5Dismatch = 3,   // the completed file had another digest and was deleted
};

struct RetryTimes {
    static constexpr std::int32_t Normal_Retry = 3;
    static constexpr std::int32_t Quiet_Retry = 5;
};

struct DownloadTaskInfo {
    std::string md5;
    std::string url;
    std::string localPath;
    DownloadTaskStatus status = DownloadTaskStatus::Paused;
    std::int64_t totalSize = 0;
    std::int64_t finishedSize = 0;
    bool quiet_mode = false;
    DownloadTaskErrorCode errorCode = DownloadTaskErrorCode::Success;
};

struct DownloadTaskErrorInfo {
    DownloadTaskErrorCode errorCode = DownloadTaskErrorCode::Success;
    std::int32_t innerErrorCode = 0;
    std::optional<std::string> errorMessage;  // absent until a failure came with a message
};

}  // namespace Orvane::NetworkDownloader
