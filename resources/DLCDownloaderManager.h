#pragma once
// Downloads the missing files of one DLC at a time on a worker thread while the game runs.
// Requests wait in a queue; the per-frame step on the main thread turns the worker's state into
// the FILE_SYS_DLC_DOWNLOAD_* notifications and starts or interrupts the worker as the network
// and the carrier-data permission come and go.
//
// A component on the scene object "dlc_downloader"; the file system creates it at first need.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/objects/Component.h"
#include "resources/DLCFilesInfo.h"

namespace Framework::FileSys {

namespace detail {
class DLCWorkerControl;
}

class DLCDownloaderManager : public OrlaxEngine::Component {
public:
    static constexpr int RETRY_TIMES = 3;
    static constexpr std::string_view OBJECT_NAME = "dlc_downloader";

    enum class STATE : int { WAITIING = 0, DOWNLOADING = 1, SUCCESSED = 2, FAILED = 3, INTERRUPTED = 4 };

    // Written by the worker, read by the per-frame step.
    class DLCDownloadTask {
    public:
        explicit DLCDownloadTask(std::shared_ptr<DLCFilesInfo> info) : dlcInfo(std::move(info)) {}
        std::shared_ptr<DLCFilesInfo> dlcInfo;
        std::atomic<int> currIdx{0};
        std::atomic<float> totalProgress{0.0f};
        std::atomic<float> currProgress{0.0f};
        std::atomic<bool> progressDirty{false};
        std::atomic<STATE> state{STATE::WAITIING};
        std::string error;  // written before state becomes FAILED
    };

    DLCDownloaderManager();
    ~DLCDownloaderManager() override;

    // Downloads may use carrier data; starts true when the device is on a local-area network
    // when the manager is made.
    bool carrierDataNetworkPremitted = false;

    // Ignored when that DLC is downloading or already waiting.
    void PushTask(std::shared_ptr<DLCFilesInfo> dlcInfo);

    // The remote build number that a retry appends to the address; read when a worker starts.
    void SetRemoteBuildNoSource(std::function<std::int64_t()> source) { m_remoteBuildNo = std::move(source); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<detail::DLCWorkerControl> control;
    };

    void WorkProc(std::shared_ptr<DLCDownloadTask> task, std::shared_ptr<detail::DLCWorkerControl> control,
                  std::int64_t remoteBuildNo);
    // The per-frame report of the active task; drops it when it has ended.
    void ReportActive();
    void StartNext();
    void StopWorker();
    static void Join(Worker& worker);
    void ReapRetired();

    std::deque<std::shared_ptr<DLCDownloadTask>> m_waitingTasks;
    std::shared_ptr<DLCDownloadTask> m_activeTask;
    Worker m_worker;
    // Stopped workers still winding down; no new one starts until they are gone, so two never
    // touch the same temporary file.
    std::vector<Worker> m_retired;
    std::atomic<bool> m_network_ok{false};
    std::function<std::int64_t()> m_remoteBuildNo;
};

}  // namespace Framework::FileSys
