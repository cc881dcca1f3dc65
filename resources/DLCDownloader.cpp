#include "resources/DLCDownloader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/HttpStream.h"
#include "platform/HttpText.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"
#include "resources/PathSafety.h"
#include "resources/detail/DLCWorkerControl.h"
#include "resources/detail/ThrottledStream.h"

namespace fs = std::filesystem;
using Orvane::Platform::HttpOptions;
using Orvane::Platform::HttpStream;

namespace Framework::FileSys {
namespace {

std::FILE* OpenTemp(const std::string& path, const char* mode) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) throw std::runtime_error("Can't open " + path + ": " + std::strerror(errno));
    return f;
}

// Closes the temporary file on every way out of an attempt.
struct TempFile {
    std::FILE* f = nullptr;
    ~TempFile() { Close(); }
    void Close() {
        if (f) std::fclose(f);
        f = nullptr;
    }
    void Restart(const std::string& path) {
        Close();
        f = OpenTemp(path, "wb");
    }
};

}  // namespace

DLCDownloader::DLCDownloader(const AssetFileInfo& file, std::int64_t remoteBuildNo,
                             detail::DLCWorkerControl& control, std::shared_ptr<OrlaxEngine::Clock> clock)
    : origUrl(FileHelper::JoinRootAndName(FileSystem::REMOTE_ROOT(), file.path)),
      url(origUrl),
      md5(file.md5),
      size(file.size),
      dstPath(PathSafety::Join(FileSystem::LOCAL_ROOT(), file.path).value_or("")),
      tempPath(PathSafety::Join(FileSystem::TEMP_LOCAL_ROOT(), file.path).value_or("")),
      m_remoteBuildNo(remoteBuildNo),
      m_control(control),
      m_clock(clock ? std::move(clock) : detail::ThrottledStream::DefaultClock()) {}

std::string DLCDownloader::Download(const std::function<void(std::int64_t)>& progressCallback) {
    try {
        if (dstPath.empty() || tempPath.empty()) throw std::runtime_error("Unsafe DLC file name: " + origUrl);
        FileHelper::CreateDirectoriesByPath(tempPath);
        TempFile temp;
        temp.f = OpenTemp(tempPath, "ab");
        std::fseek(temp.f, 0, SEEK_END);
        m_head = std::ftell(temp.f);
        // More bytes than the file has cannot be a beginning of it.
        if (m_head > size) {
            temp.Restart(tempPath);
            m_head = 0;
        }

        if (m_head < size) {
            HttpOptions options = HttpOptions::Get(url + randomParam);
            options.rangeFrom = m_head;
            options.connectTimeout = std::chrono::milliseconds(TIME_OUT);
            options.responseTimeout = std::chrono::milliseconds(TIME_OUT);
            options.readTimeout = std::chrono::milliseconds(READ_TIME_OUT);
            HttpStream response(options);
            detail::AttachedStream attached(&m_control.abort, &response);
            const Orvane::Platform::HttpResponseHead& head = response.Open();
            if (m_head > 0 && head.isHttp && head.status != 206) {
                // The server sends the whole file: appending it would corrupt the copy.
                temp.Restart(tempPath);
                m_head = 0;
            }
            // A body cut short ends like a short one: the size check below tells, and the next
            // attempt continues after what arrived.
            detail::ThrottledStream body(
                [&response](void* buffer, std::size_t n) -> std::size_t {
                    try {
                        return response.Read(buffer, n);
                    } catch (const Orvane::Platform::HttpException& e) {
                        if (e.Error() == Orvane::Platform::HttpError::ConnectionClosed) return 0;
                        throw;
                    }
                },
                m_clock, SPEED_LIMIT);
            char block[BLOCK_SIZE];
            while (std::size_t n = body.Read(block, sizeof block)) {
                if (m_control.Stopped()) throw std::runtime_error("DLC download interrupted");
                errno = 0;
                if (std::fwrite(block, 1, n, temp.f) != n || std::fflush(temp.f) != 0)
                    throw std::runtime_error("Can't write " + tempPath + ": " + std::strerror(errno));
                m_head += static_cast<std::int64_t>(n);
                // A body longer than the listed file is not that file; an endless one would
                // never let the attempt end.
                if (m_head > size) break;
                if (progressCallback) progressCallback(m_head);
            }
        }
        temp.Close();

        if (m_head == size &&
            Orvane::Platform::detail::EqualsNoCase(FileHelper::CalcFileMd5(tempPath, false, false), md5)) {
            bool installed = m_control.Commit([this] {
                std::error_code ec;
                fs::remove(dstPath, ec);
                FileHelper::RawDeleteFileMd5Cache(dstPath);
                FileHelper::CreateDirectoriesByPath(dstPath);
                fs::rename(tempPath, dstPath);  // throws on failure
                FileHelper::RawWriteFileMd5Cache(dstPath, md5);
            });
            return installed ? "" : "DLC download interrupted";
        }
        if (randomParam.empty()) randomParam = std::string("?").append(std::to_string(m_remoteBuildNo));
        // A whole copy with the wrong digest would only be asked to continue past its end.
        if (m_head >= size) {
            std::error_code ec;
            fs::remove(tempPath, ec);
        }
        return "invalide file size or md5.";
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace Framework::FileSys
