#pragma once
// Fetches one file of the resource update into the temporary folder, as a routine stepped once
// per frame on the main thread. Remote addresses (http, https, ftp) are received into the
// target file by a worker, resumed with a range request after a 5 s stall, retried once with
// "?" + build number and then on the backup addresses when the MD5 is wrong, and moved to the
// next backup address on a network error. Other web paths ("file:///", "jar:") take one plain
// request. A run that ends without done leaves no new file at the target.
//
// One object serves every file of a pass; it must outlive the routine Start returns. The pass
// may Prefetch later files: they are fetched meanwhile over the same connections, and a Start
// of the same address and target takes the fetch over, finished or not.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/runtime/Routine.h"
#include "resources/IFileSystem.h"

namespace Framework::FileSys {

namespace detail {
class FileTransfer;
}

class HttpDownLoad {
public:
    static constexpr float STALL_SECONDS = 5.0f;  // of unscaled frame time without a new byte
    static constexpr int LOCAL_WEB_TIMEOUT_MS = 30000;

    std::int64_t totalLength = 0;  // the listed size
    std::int64_t fileLength = 0;   // bytes received so far
    bool done = false;
    std::string error;  // why the last run ended without done
    // The MD5 the last run found for the file it left done at the target, equal to the target
    // MD5; empty when it checked none (a complete copy kept from an earlier attempt, a local
    // web path).
    std::string md5;

    HttpDownLoad();
    // Stops the fetches no Start took (see DropPrefetches).
    ~HttpDownLoad();
    HttpDownLoad(const HttpDownLoad&) = delete;
    HttpDownLoad& operator=(const HttpDownLoad&) = delete;

    OrlaxEngine::Routine Start(std::string url, std::string filePath, std::int64_t fileSize,
                               std::string targetMd5, std::int64_t buildNo, std::string phase,
                               std::string fileName, std::int64_t basedBytes, std::int64_t totalBytes,
                               int currCount, int totalCount, UpdateProgressCallback progressCallback);

    // Starts fetching a remote file that a later Start will ask for; filePath must hold no
    // file of its own any more.
    void Prefetch(const std::string& url, const std::string& filePath, std::int64_t fileSize,
                  const std::string& targetMd5);
    // Stops the fetches no Start took. A file that arrived whole with its listed MD5 stays, with
    // its MD5 cache, for the next attempt; any other is deleted.
    void DropPrefetches();

private:
    struct Ahead {
        std::string url, filePath, md5;
        std::unique_ptr<detail::FileTransfer> transfer;
    };
    std::unique_ptr<detail::FileTransfer> TakePrefetch(const std::string& url, const std::string& filePath);

    OrlaxEngine::Routine LocalWeb(std::string url, std::string filePath, std::string phase,
                                  std::string fileName, int currCount, int totalCount,
                                  UpdateProgressCallback progress);

    std::deque<Ahead> m_ahead;
};

}  // namespace Framework::FileSys
