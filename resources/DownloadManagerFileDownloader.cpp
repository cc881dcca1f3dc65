/*
 * Runs a transfer from start to finish: a pause, a URL check, the set-up by DownloadData, then a
 * loop that reads a throttled block, writes it and raises progress. The list and asynchronous
 * forms all lead to the single-URL Download. Cancel reaches it from another thread in two ways:
 * the m_canceled flag, which the loop polls, and m_abort, which acts on the open request.
 */
#include "resources/DownloadManagerFileDownloader.h"

#include <exception>
#include <filesystem>
#include <stdexcept>

#include "platform/HttpException.h"
#include "platform/HttpUrl.h"
#include "resources/DownloadManagerData.h"
#include "resources/detail/ThrottledStream.h"

using Orvane::Platform::HttpError;
using Orvane::Platform::HttpException;

namespace Orvane::NetworkDownloader {

// The percentage is cut, not rounded: 999 of 1000 bytes gives 99. A total of 0 or -1 leaves it at
// 0.
DownloadEventArgs::DownloadEventArgs(std::int64_t totalFileSize, std::int64_t currentFileSize)
    : totalFileSize(totalFileSize), currentFileSize(currentFileSize) {
    if (totalFileSize > 0)
        percentDone = static_cast<int>(static_cast<double>(currentFileSize) * 100.0 /
                                       static_cast<double>(totalFileSize));
}

FileDownloader::FileDownloader(std::shared_ptr<OrlaxEngine::Clock> clock)
    : m_clock(clock ? std::move(clock) : Framework::FileSys::detail::ThrottledStream::DefaultClock()) {}

// The thread uses this object, so it has to be joined before the members go. A handler on that
// thread must not destroy the downloader, as a thread cannot join itself.
FileDownloader::~FileDownloader() {
    Cancel();
    std::lock_guard lock(m_asyncMutex);
    if (m_async.joinable()) m_async.join();
}

void FileDownloader::Cancel() {
    m_canceled = true;
    m_abort.Abort();
}

bool FileDownloader::IsFileInProgress(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(MakeFingerPrintFilePath(path), ec);
}

void FileDownloader::RaiseProgress(std::int64_t current, std::int64_t total) {
    ProgressChanged.Invoke(*this, DownloadEventArgs(total, current));
}

void FileDownloader::Download(const std::string& url, const std::string& destFileName, bool auto_speedlimit) {
    m_canceled = false;
    m_abort.Reset();
    m_clock->SleepUntil(m_clock->Now() + START_DELAY_SECONDS);
    if (!Orvane::Platform::HttpUrl::IsValidRequestUrl(url))
        throw std::runtime_error("Could not parse the URL \"" + url +
                                 "\" - it's either malformed or is an unknown protocol.");

    std::unique_ptr<DownloadData> data = DownloadData::Create(url, destFileName, &m_abort);
    // 32768 bytes per second amounts to four full blocks of 8192 a second.
    m_speedLimit = auto_speedlimit ? AUTO_SPEED_LIMIT : 0;
    Framework::FileSys::detail::ThrottledStream body(
        [&data](void* buffer, std::size_t size) { return data->ReadBody(buffer, size); }, m_clock,
        m_speedLimit);

    char buffer[downloadBlockSize];
    std::int64_t current = data->StartPoint();
    for (;;) {
        const std::size_t n = body.Read(buffer, sizeof buffer);
        if (n == 0) {
            // An early end, say at 700 of 1000 bytes, is a failure, but the bytes written stay on
            // disk. Without a known length the end of the body counts as completion.
            if (data->IsProgressKnown() && current < data->FileSize())
                throw HttpException(HttpError::ConnectionClosed, "date transfer not completed");
            // Closed before the events, so handlers find the file released. The fingerprint goes
            // before DownloadComplete, so IsFileInProgress no longer reports the file there.
            data->Close();
            RaiseProgress(data->FileSize(), data->FileSize());
            data->CleanOnFinish();
            DownloadComplete.Invoke();
            return;
        }
        if (m_canceled) return;
        // A body without a length that runs past the file's size would otherwise never end.
        if (data->IsProgressKnown() && current + static_cast<std::int64_t>(n) > data->FileSize())
            throw HttpException(HttpError::MessageLengthLimitExceeded, "more bytes than the file has");
        data->Write(buffer, n);
        current += static_cast<std::int64_t>(n);
        if (data->IsProgressKnown()) RaiseProgress(current, data->FileSize());
        // Checked again because a progress handler may have called Cancel. Neither cancelled
        // return raises DownloadComplete.
        if (m_canceled) return;
    }
}

void FileDownloader::Download(const std::vector<std::string>& urls, const std::string& destFileName) {
    // Also guarantees that last is set when the loop runs out; rethrowing a null exception_ptr is
    // undefined.
    if (urls.empty()) throw std::runtime_error("Url list empty.");
    std::exception_ptr last;
    for (const std::string& url : urls) {
        try {
            Download(url, destFileName, true);
            return;
        } catch (...) {
            last = std::current_exception();
        }
    }
    std::rethrow_exception(last);
}

void FileDownloader::RunAsync(std::function<void()> work) {
    std::lock_guard lock(m_asyncMutex);
    // The old thread is cancelled and joined first, since assigning to a joinable std::thread
    // terminates the process.
    if (m_async.joinable()) {
        Cancel();
        m_async.join();
    }
    m_async = std::thread([work = std::move(work)] {
        try {
            work();
        } catch (const std::exception&) {
            // Not reported: the events are the only outcome an asynchronous caller sees.
        }
    });
}

// The strings move into the closure and so outlive the call; this stays valid because the
// destructor joins the thread.
void FileDownloader::AsyncDownload(std::string url, std::string destFileName) {
    RunAsync([this, url = std::move(url), dest = std::move(destFileName)] { Download(url, dest, true); });
}

void FileDownloader::AsyncDownload(std::vector<std::string> urls, std::string destFileName) {
    RunAsync([this, urls = std::move(urls), dest = std::move(destFileName)] { Download(urls, dest); });
}

}  // namespace Orvane::NetworkDownloader
