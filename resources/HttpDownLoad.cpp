/*
 * Fetches one file at a time into a target path as a coroutine, while transfers for later files
 * may already run ahead. Prefetch queues such transfers, and Start takes over the matching one or
 * opens its own, then loops until the file has its listed length and MD5 or no address is left.
 * Stalls and short bodies resume from the bytes held; network errors and wrong MD5s start the file
 * over. URLs that are not remote go through LocalWeb instead. The caller awaits Start and then
 * reads done, error and md5, so calls must not overlap.
 */
#include "resources/HttpDownLoad.h"

#include <filesystem>
#include <memory>

#include "core/logging/CLogger.h"
#include "engine/runtime/Time.h"
#include "platform/HttpRequest.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"
#include "resources/detail/FileTransfer.h"

namespace fs = std::filesystem;
using Framework::Log::CLogger;
using OrlaxEngine::Routine;

namespace Framework::FileSys {
namespace {

// A whole of zero counts as finished, so an empty file reports 1 and nothing is divided by zero.
float Fraction(double part, double whole) {
    return whole > 0 ? static_cast<float>(part / whole) : 1.0f;
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

}  // namespace

HttpDownLoad::HttpDownLoad() = default;

HttpDownLoad::~HttpDownLoad() {
    DropPrefetches();
}

// The transfer begins at byte 0 and does not resume, so DoFileSessions deletes an old file at the
// target before calling this. Other URLs are ignored here and handled when Start reaches them.
void HttpDownLoad::Prefetch(const std::string& url, const std::string& filePath, std::int64_t fileSize,
                            const std::string& targetMd5) {
    if (!FileHelper::IsRemoteRequest(url)) return;
    FileHelper::CreateDirectoriesByPath(filePath);
    m_ahead.push_back(
        Ahead{url, filePath, targetMd5, std::make_unique<detail::FileTransfer>(url, filePath, 0, fileSize)});
}

// Both URL and path must match. Ownership moves to the caller and the entry is erased, so
// DropPrefetches can no longer stop the transfer or delete its file.
std::unique_ptr<detail::FileTransfer> HttpDownLoad::TakePrefetch(const std::string& url,
                                                                 const std::string& filePath) {
    for (auto it = m_ahead.begin(); it != m_ahead.end(); ++it) {
        if (it->url != url || it->filePath != filePath) continue;
        auto transfer = std::move(it->transfer);
        m_ahead.erase(it);
        return transfer;
    }
    return nullptr;
}

void HttpDownLoad::DropPrefetches() {
    // All at once, so that the waits below overlap.
    for (Ahead& a : m_ahead) a.transfer->Abort();
    // A complete file with the right MD5 stays with its cache, so a later GatherSessions can find
    // it and mark the job skippable. Anything else goes, cache first, so that no partial file is
    // left behind.
    for (Ahead& a : m_ahead) {
        a.transfer->Stop();
        if (a.transfer->outcome() == detail::FileTransfer::Outcome::Complete && a.transfer->Md5() == a.md5) {
            FileHelper::RawWriteFileMd5Cache(a.filePath, a.md5);
            continue;
        }
        FileHelper::RawDeleteFileMd5Cache(a.filePath);
        RemoveFile(a.filePath);
    }
    m_ahead.clear();
}

// The strings are taken by value because the coroutine runs on over later frames, when a caller's
// temporaries would be gone.
Routine HttpDownLoad::Start(std::string url, std::string filePath, std::int64_t fileSize,
                            std::string targetMd5, std::int64_t buildNo, std::string phase,
                            std::string fileName, std::int64_t basedBytes, std::int64_t totalBytes,
                            int currCount, int totalCount, UpdateProgressCallback progressCallback) {
    done = false;
    error.clear();
    md5.clear();
    totalLength = fileSize;
    fileLength = 0;
    std::string querySuffix;
    FileHelper::CreateDirectoriesByPath(filePath);
    const std::string startUrl = url;
    std::string currentUrl = url;
    int backupIdx = 0;

    if (!FileHelper::IsRemoteRequest(url)) {
        co_await LocalWeb(url, filePath, phase, fileName, currCount, totalCount, progressCallback);
        co_return;
    }

    auto report = [&] {
        if (progressCallback)
            progressCallback(
                phase, fileName,
                Fraction(static_cast<double>(basedBytes + fileLength), static_cast<double>(totalBytes)),
                Fraction(static_cast<double>(fileLength), static_cast<double>(totalLength)), totalCount,
                currCount, totalLength, fileLength);
    };
    // Only fills in the error; the caller must still clean up and co_return. It names the first
    // address, even when a backup was in use.
    auto fail = [&](const char* step, const std::string& message) {
        error = std::string("RemoteRequest(") + step + ") Failed: " + url + " -> " + message;
    };
    // Starts the file over on the next backup address; false when none is left.
    auto nextBackup = [&] {
        // The lookup starts from the original URL, not from the backup now in use. querySuffix is
        // left alone, so once set it is also added to backup addresses.
        std::string backup = FileSystem::GetRemoteBackupUrl(startUrl, backupIdx);
        if (backup.empty()) return false;
        currentUrl = std::move(backup);
        RemoveFile(filePath);
        fileLength = 0;
        done = false;
        return true;
    };

    // A fetch under way for this file is the first request; otherwise a file already at the
    // target is a copy kept from an earlier attempt: complete, or the start of one.
    std::unique_ptr<detail::FileTransfer> transfer = TakePrefetch(url, filePath);
    std::error_code ec;
    if (!transfer && fs::is_regular_file(filePath, ec)) {
        const auto length = fs::file_size(filePath, ec);
        if (ec) {
            fail("Step1", ec.message());
            co_return;
        }
        if (static_cast<std::int64_t>(length) > totalLength) {
            fail("Step1", "More bytes than the listed size " + std::to_string(totalLength));
            co_return;
        }
        fileLength = static_cast<std::int64_t>(length);
        // With 100 bytes listed, a 100-byte file ends the call without a request and leaves md5
        // empty, so DoFileSessions computes it before installing. A 40-byte file makes the request
        // start at byte 40.
        done = fileLength == totalLength;
    }

    for (;;) {
        if (done) {
            report();
            co_return;
        }
        if (!transfer)
            transfer = std::make_unique<detail::FileTransfer>(currentUrl + querySuffix, filePath, fileLength,
                                                              totalLength);
        const std::int64_t startLength = fileLength;
        float stallTimer = 0.0f;
        bool delivered = false, stalled = false;
        // The first look is at once: a fetch that ran ahead may have ended already.
        for (bool first = true;; first = false) {
            if (!first) co_yield nullptr;
            const std::int64_t now = transfer->Length();
            // Any change in length resets the timer, so it measures the silence since the last
            // bytes and not the total time. A slow download that keeps moving is not cut off.
            if (now != fileLength) {
                fileLength = now;
                stallTimer = 0.0f;
                delivered = true;
            } else if (!first && !transfer->Finished()) {
                stallTimer += OrlaxEngine::Time::unscaledDeltaTime();
                if (stallTimer >= STALL_SECONDS) {
                    stalled = true;
                    break;
                }
            }
            if (delivered) report();
            // All listed bytes are in: done, even while the server keeps the connection open.
            if (transfer->Finished() || (delivered && fileLength == totalLength)) break;
        }

        // The length is read again after the stop, since bytes may have arrived after the last
        // look. Everything needed is copied out before the reset, and the null pointer makes the
        // next pass open a new request.
        transfer->Stop();
        fileLength = transfer->Length();
        const auto outcome = transfer->outcome();
        const std::string transferError = transfer->Error();
        const std::string streamedMd5 = transfer->Md5();
        transfer.reset();
        using Outcome = detail::FileTransfer::Outcome;
        // A stall starts again from the bytes held, on the same address.
        if (stalled && outcome != Outcome::Complete) continue;

        if (outcome == Outcome::FileError) {
            fail("Step2", transferError);
            RemoveFile(filePath);
            co_return;
        }
        std::string networkError = transferError;
        // A body that ends short without adding a byte would be asked for again forever.
        if (outcome == Outcome::Complete && fileLength < totalLength && fileLength <= startLength)
            networkError = "Download ended at " + std::to_string(fileLength) + " of " +
                           std::to_string(totalLength) + " bytes: " + currentUrl + querySuffix;
        // A backup starts from byte 0, as nextBackup deletes the partial file; bytes from two
        // addresses are not joined.
        if (outcome == Outcome::NetworkError || !networkError.empty()) {
            if (!nextBackup()) {
                error = networkError;
                RemoveFile(filePath);
                co_return;
            }
            continue;
        }
        // At least one byte was gained here, so the loop moves forward. With 100 listed, a request
        // from 40 that ends at 70 is followed by one from 70; if that also ends at 70, it counts
        // as a network error above.
        if (fileLength < totalLength) continue;  // ended short: ask for the rest

        done = true;
        // The MD5 came with the bytes, and its cache with the file; a transfer without one (never
        // expected) reads the file.
        std::string found = streamedMd5, md5Error;
        if (found.empty() && !FileHelper::TryCalcFileMd5(filePath, true, true, found, md5Error)) {
            fail("Step2", md5Error);
            done = false;
            RemoveFile(filePath);
            co_return;
        }
        // done is already set, so the next pass reports full progress and returns.
        if (found == targetMd5) {
            md5 = std::move(found);
            continue;
        }
        FileHelper::RawDeleteFileMd5Cache(filePath);
        // The first mismatch retries the same address with the build number as query, which asks
        // for a different URL than a cached copy was stored under. For build 57 the order is url,
        // url?57, then each backup with ?57.
        if (querySuffix.empty()) {
            CLogger::Log("TRY CDN AGAIN: " + fileName);
            querySuffix = "?" + std::to_string(buildNo);
        } else if (!nextBackup()) {
            CLogger::LogError("TRY CDN FAILED: " + fileName);
            done = false;
            error = "Download MD5 Error: " + filePath;
            RemoveFile(filePath);
            co_return;
        }
        // After nextBackup this repeats its reset; after the suffix was added it is the only one.
        // Without it the next request would resume behind the wrong bytes.
        RemoveFile(filePath);
        fileLength = 0;
        done = false;
    }
}

// Leaves md5 empty, so the install step hashes the file itself. The overall progress counts files
// here, not bytes.
Routine HttpDownLoad::LocalWeb(std::string url, std::string filePath, std::string phase, std::string fileName,
                               int currCount, int totalCount, UpdateProgressCallback progress) {
    Orvane::Platform::HttpOptions options = Orvane::Platform::HttpOptions::Get(url);
    options.timeout = std::chrono::milliseconds(LOCAL_WEB_TIMEOUT_MS);
    auto request = Orvane::Platform::HttpRequest::SendToFile(options, filePath);
    while (!request->isDone()) {
        if (progress)
            progress(phase, fileName, Fraction(currCount, totalCount), request->downloadProgress(),
                     totalCount, currCount, totalLength,
                     static_cast<std::int64_t>(request->downloadedBytes()));
        co_yield nullptr;
    }
    // The error text is read before the request is released, and the request is released before
    // its target file is deleted.
    if (request->HasError()) {
        error = "Web Request From FileSystem Failed: " + url + " -> " + request->error();
        request.reset();
        RemoveFile(filePath);
        co_return;
    }
    fileLength = static_cast<std::int64_t>(request->downloadedBytes());
    done = true;
}

}  // namespace Framework::FileSys
