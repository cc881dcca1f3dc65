/*
 * Prepares and carries one resumable download. Create asks for the length, requests the body,
 * compares both answers with the stored fingerprint, and swaps in a ranged request when a partial
 * file can be continued. The caller then alternates ReadBody and Write until ReadBody gives 0.
 * OpenResponse closes the previous response first, so one is open at a time. The abort object is
 * borrowed and has to outlive the instance.
 */
#include "resources/DownloadManagerData.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "platform/XmlDocument.h"
#include "resources/DownloadManagerFileDownloader.h"
#include "resources/detail/DownloadAbort.h"
#include "resources/detail/TextFile.h"

namespace fs = std::filesystem;
using Orvane::Platform::HttpOptions;
using Orvane::Platform::HttpStream;

namespace Orvane::NetworkDownloader {
namespace {

HttpOptions RequestOptions(const std::string& url) {
    HttpOptions o = HttpOptions::Get(url);
    const std::chrono::milliseconds limit{DownloadData::TIMEOUT_MS};
    o.connectTimeout = limit;
    o.responseTimeout = limit;
    o.readTimeout = limit;
    return o;
}

void RemoveIfPresent(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// Also runs when Create throws halfway, so neither a response nor the file stays open.
DownloadData::~DownloadData() {
    Close();
}

void DownloadData::OpenResponse(HttpOptions options) {
    CloseResponse();
    response = std::make_unique<HttpStream>(std::move(options));
    // Attached before Open, so that an abort from another thread can reach the request while Open
    // is still waiting.
    if (m_abort) m_abort->Attach(response.get());
    response->Open();
}

void DownloadData::CloseResponse() {
    if (!response) return;
    // Detached before the stream is destroyed; otherwise a later abort would use a dangling
    // pointer.
    if (m_abort) m_abort->Detach(response.get());
    response->Abort();
    response->Close();
    response.reset();
}

void DownloadData::Close() {
    CloseResponse();
    if (downloadToStream) {
        std::fclose(downloadToStream);
        downloadToStream = nullptr;
    }
}

std::unique_ptr<DownloadData> DownloadData::Create(const std::string& url, const std::string& destFileName,
                                                   Framework::FileSys::detail::DownloadAbort* abort) {
    std::unique_ptr<DownloadData> data(new DownloadData);
    data->downloadTo = destFileName;
    data->m_abort = abort;

    // The size request: the whole file's length, whatever a later ranged answer says.
    data->OpenResponse(RequestOptions(url));
    data->size = data->response->Head().contentLength;
    data->CloseResponse();

    try {
        data->OpenResponse(RequestOptions(url));
    } catch (const std::exception& e) {
        throw std::runtime_error("Error downloading \"" + url + "\": " + e.what());
    }
    const Orvane::Platform::HttpResponseHead& head = data->response->Head();
    const std::string lastModified = head.Header("Last-Modified").value_or("");

    if (head.isHttp) {
        if (Contains(head.Header("Content-Type").value_or(""), "text/html") || head.status == 404)
            throw std::runtime_error("Could not download \"" + url +
                                     "\" - a web page was returned from the web server.");
    } else if (head.status == 426) {
        throw std::runtime_error("Could not download \"" + url + "\" - FTP server closed the connection.");
    }

    // A missing fingerprint loads as size 0, so bytes without one are deleted whenever the server
    // reports a length above 0. With 1000 stored and 1200 reported they go too, and with an
    // unknown length (-1) nothing is continued.
    const FingerPrint print = LoadFingerPrint(destFileName);
    if (data->size < 0 || data->size != print.fileSize || lastModified != print.timeStamp)
        DeleteDestFile(destFileName);
    // Has to be on disk before body bytes are, or a transfer cut short could not be matched at the
    // next start.
    SaveFingerPrint(destFileName, lastModified, data->size);

    std::error_code ec;
    if (data->size >= 0 && fs::is_regular_file(destFileName, ec)) {
        if (!head.isHttp) {
            DeleteDestFile(destFileName);
        } else {
            // For a length of 1000: 1200 bytes on disk are removed, 400 lead to a request from
            // offset 400, and exactly 1000 need no further request. In the first case the
            // fingerprint stays, as it already describes the current version.
            data->start = static_cast<std::int64_t>(fs::file_size(destFileName, ec));
            if (ec || data->start > data->size) {
                // More bytes than the file has: they cannot be a beginning of it.
                RemoveIfPresent(destFileName);
                data->start = 0;
            } else if (data->start < data->size) {
                HttpOptions ranged = RequestOptions(url);
                ranged.rangeFrom = data->start;
                // This destroys the response that head was taken from, so head must not be used
                // below.
                data->OpenResponse(std::move(ranged));
                if (data->response->Head().status != 206) {
                    // The server sends the whole body: write it from the beginning.
                    DeleteDestFile(destFileName);
                    data->start = 0;
                }
            }
        }
    }

    errno = 0;
    // Append mode creates a missing file and otherwise writes at its end, which has to agree with
    // start.
    data->downloadToStream = std::fopen(destFileName.c_str(), "ab");
    if (!data->downloadToStream)
        throw std::runtime_error("Error trying to save file \"" + destFileName +
                                 "\": " + std::strerror(errno));
    return data;
}

std::size_t DownloadData::ReadBody(void* buffer, std::size_t bytes) {
    // start does not advance while reading, so this catches only a file that was whole at set-up.
    // With an unknown length, size is -1 and the body is read to its end.
    if (!response || start == size) return 0;
    return response->Read(buffer, bytes);
}

void DownloadData::Write(const void* bytes, std::size_t count) {
    errno = 0;
    if (!downloadToStream || std::fwrite(bytes, 1, count, downloadToStream) != count ||
        std::fflush(downloadToStream) != 0)
        throw std::runtime_error("Error trying to save file \"" + downloadTo + "\": " + std::strerror(errno));
}

DownloadData::FingerPrint DownloadData::LoadFingerPrint(const std::string& destFileName) {
    FingerPrint print;
    std::string text, error;
    if (!Framework::FileSys::detail::ReadWholeFile(FileDownloader::MakeFingerPrintFilePath(destFileName),
                                                   text, error))
        return print;
    Orvane::Platform::XmlDocument doc;
    if (!doc.Parse(text)) return print;
    Orvane::Platform::XmlElement root = doc.Root();
    std::optional<std::string> stamp, fileSize;
    if (root && root.Name() == "finger_print") {
        stamp = root.Attribute("time_stamp");
        fileSize = root.Attribute("file_size");
    }
    if (!stamp || !fileSize)
        throw std::runtime_error("Invalid fingerprint file: " +
                                 FileDownloader::MakeFingerPrintFilePath(destFileName));
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(fileSize->data(), fileSize->data() + fileSize->size(), value);
    // The whole text has to be a number: "1000x" gives the empty fingerprint. Returning before
    // timeStamp is set keeps a stamp from being paired with size 0.
    if (ec != std::errc() || end != fileSize->data() + fileSize->size()) return print;
    print.timeStamp = std::move(*stamp);
    print.fileSize = value;
    return print;
}

// An unknown length is stored as -1, so Create needs its own test for size < 0: comparing alone
// would let -1 match -1.
void DownloadData::SaveFingerPrint(const std::string& destFileName, const std::string& timeStamp,
                                   std::int64_t fileSize) {
    Orvane::Platform::XmlDocument doc;
    Orvane::Platform::XmlElement root = doc.CreateRoot("finger_print");
    root.SetAttribute("time_stamp", timeStamp);
    root.SetAttribute("file_size", std::to_string(fileSize));
    std::string error;
    if (!Framework::FileSys::detail::WriteWholeFile(FileDownloader::MakeFingerPrintFilePath(destFileName),
                                                    doc.ToString(), error))
        throw std::runtime_error(error);
}

void DownloadData::DeleteFingerPrint(const std::string& destFileName) {
    RemoveIfPresent(FileDownloader::MakeFingerPrintFilePath(destFileName));
}

// In this order, a stop between the two steps leaves data without a fingerprint, not old data that
// still looks continuable.
void DownloadData::DeleteDestFile(const std::string& destFileName) {
    DeleteFingerPrint(destFileName);
    RemoveIfPresent(destFileName);
}

}  // namespace Orvane::NetworkDownloader
