#pragma once
// Fetches one file of a DLC into TEMP_LOCAL_ROOT and, once it has the listed size and MD5,
// installs it under LOCAL_ROOT with its MD5 cache. Each attempt continues from the end of the
// temporary file, so nothing written is fetched twice. Runs on the DLC worker thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/Clock.h"
#include "resources/AssetFileInfo.h"

namespace Framework::FileSys {

namespace detail {
class DLCWorkerControl;
}

class DLCDownloader {
public:
    static constexpr std::size_t BLOCK_SIZE = 8192;
    static constexpr std::int64_t SPEED_LIMIT = 819200;  // bytes per second
    static constexpr int TIME_OUT = 5000;                // ms, until the response head
    static constexpr int READ_TIME_OUT = 5000;           // ms, longest wait for body bytes

    // The file's record must carry a name that PathSafety accepts (listed names do).
    DLCDownloader(const AssetFileInfo& file, std::int64_t remoteBuildNo, detail::DLCWorkerControl& control,
                  std::shared_ptr<OrlaxEngine::Clock> clock = nullptr);

    // One attempt: "" when the file is installed, else the reason. progressCallback gets the
    // bytes in the temporary file after every block.
    std::string Download(const std::function<void(std::int64_t)>& progressCallback);

    std::string origUrl;
    std::string url;
    std::string randomParam;  // "?" and the remote build number after a wrong size or MD5
    std::string md5;
    std::int64_t size = 0;
    std::string dstPath;
    std::string tempPath;

private:
    std::int64_t m_head = 0;
    std::int64_t m_remoteBuildNo;
    detail::DLCWorkerControl& m_control;
    std::shared_ptr<OrlaxEngine::Clock> m_clock;
};

}  // namespace Framework::FileSys
