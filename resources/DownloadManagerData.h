#pragma once
// The set-up of one transfer of the download manager: asks the server for the file's size,
// decides whether the bytes already on disk can be continued (the ".fp" fingerprint beside them
// records the server's Last-Modified text and size), and opens the body and the destination.
//
// Failures: an HttpException is a failure of the HTTP layer (the size request and the ranged
// request); anything else is a std::runtime_error with the message the caller records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/HttpStream.h"

namespace Framework::FileSys::detail {
class DownloadAbort;
}

namespace Orvane::NetworkDownloader {

class DownloadData {
public:
    static constexpr int TIMEOUT_MS = 10000;

    struct FingerPrint {
        std::string timeStamp;
        std::int64_t fileSize = 0;
    };

    // abort, when given, may cut short each request as it runs.
    static std::unique_ptr<DownloadData> Create(const std::string& url, const std::string& destFileName,
                                                Framework::FileSys::detail::DownloadAbort* abort = nullptr);
    ~DownloadData();
    DownloadData(const DownloadData&) = delete;
    DownloadData& operator=(const DownloadData&) = delete;

    // Closes the response and the destination.
    void Close();

    // The body from StartPoint on; nothing when the file on disk is already whole.
    std::size_t ReadBody(void* buffer, std::size_t size);
    // Appends to the destination and flushes, so an interrupted transfer keeps every block.
    void Write(const void* data, std::size_t size);

    const std::string& DownloadTo() const { return downloadTo; }
    // The server's length of the whole file, -1 when it gave none.
    std::int64_t FileSize() const { return size; }
    bool IsProgressKnown() const { return size >= 0; }
    std::int64_t StartPoint() const { return start; }

    // Missing, unreadable, not well-formed or without a number: time stamp "" and size 0.
    // Throws std::runtime_error for a document without the element or one of its attributes.
    static FingerPrint LoadFingerPrint(const std::string& destFileName);
    static void SaveFingerPrint(const std::string& destFileName, const std::string& timeStamp,
                                std::int64_t fileSize);
    static void DeleteFingerPrint(const std::string& destFileName);
    // The fingerprint, then the destination.
    static void DeleteDestFile(const std::string& destFileName);
    void CleanOnFinish() { DeleteFingerPrint(downloadTo); }

private:
    DownloadData() = default;
    void OpenResponse(Orvane::Platform::HttpOptions options);
    void CloseResponse();

    std::unique_ptr<Orvane::Platform::HttpStream> response;
    std::string downloadTo;
    std::FILE* downloadToStream = nullptr;
    std::int64_t size = -1;
    std::int64_t start = 0;
    Framework::FileSys::detail::DownloadAbort* m_abort = nullptr;
};

}  // namespace Orvane::NetworkDownloader
