#pragma once
// Background downloads, one at a time, on a worker thread of the manager's own. A task is keyed
// by the file's expected MD5, which is also the file's name in the root folder; a partial file
// is continued when its fingerprint shows the server still offers the same version, and every
// completed file is verified. Tasks live in memory; the files outlive the process.
//
// One re-entrant lock guards every task and the queue. TaskEndEvent is raised on the worker
// thread without that lock held, so a handler may call back into the manager, and may take its
// own locks, in any order.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/events/Event.h"
#include "engine/runtime/Clock.h"
#include "resources/DownloadManagerTypes.h"

namespace Orvane::NetworkDownloader {

class FileDownloader;

class DownloadManager {
public:
    struct TaskEndArgs {
        DownloadTaskInfo TaskInfo;
    };

    struct Options {
        // Paces the throttles and the pause before each transfer; default: steady time.
        std::shared_ptr<OrlaxEngine::Clock> clock;
        // Whether the device is on carrier data now; default: the process-wide source.
        std::function<bool()> isCarrierDataNetwork;
    };

    explicit DownloadManager(std::string rootDir, Options options = {});
    // Dispose, then waits for the worker.
    ~DownloadManager();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    // The existing task of that md5 (its url is kept), else a new Paused one. An md5 that is not
    // a plain file name adds nothing and gives an empty snapshot.
    DownloadTaskInfo AddTask(const std::string& md5, const std::string& url);
    bool StartTask(const std::string& md5, bool quiet, bool retry, bool auto_speedlimit);
    bool PauseTask(const std::string& md5);
    // Paused with its sizes reset; the files stay, so a later start continues them.
    bool ClearTask(const std::string& md5);
    void PauseAllTask(bool reinit);
    bool RemoveTask(const std::string& md5);
    bool FindTask(const std::string& md5, DownloadTaskInfo& info);
    // Only for a Failed task.
    bool GetTaskErrorInfo(const std::string& md5, DownloadTaskErrorInfo& info);
    // Every task, in the order they were added.
    std::vector<DownloadTaskInfo> Tasks();
    // Stops everything: the queue is emptied, running tasks paused, every task forgotten.
    void Dispose();

    // Raised on the worker when a pass ends Finished or Failed.
    OrlaxEngine::Event<DownloadManager&, const TaskEndArgs&> TaskEndEvent;

    // 32 lower-case hex digits and the length; "" and 0 when the file cannot be read.
    static std::string CalcFileMd5AndSize(const std::string& path, std::int64_t& size);
    static std::string CalcFileMd5(const std::string& path);

    // Who says the device uses carrier data (the network manager, from what the scripts
    // report); until set, the engine's reachability.
    static void SetCarrierDataNetworkSource(std::function<bool()> source);

private:
    struct Task;
    using TaskPtr = std::shared_ptr<Task>;

    TaskPtr Find(const std::string& md5) const;
    bool IsQueued(const TaskPtr& task) const;
    void Unqueue(const TaskPtr& task);
    // Stops the running transfer when it belongs to task.
    void CancelIfActive(const TaskPtr& task);
    void UpdateActiveTask();
    void WorkProc();
    bool WorkOnce();
    // Runs under the lock; false when the pass has been cancelled meanwhile.
    bool RunTransfer(const TaskPtr& task);
    void RaiseTaskEnd(const DownloadTaskInfo& info);
    bool IsCarrierData() const;
    static DownloadTaskInfo Snapshot(const Task& task);

    const std::string m_rootDir;
    std::shared_ptr<OrlaxEngine::Clock> m_clock;
    std::function<bool()> m_isCarrierData;

    mutable std::recursive_mutex m_lock;
    std::unordered_map<std::string, TaskPtr> m_taskMap;
    std::vector<TaskPtr> m_taskOrder;  // the map's order
    std::deque<TaskPtr> m_taskQueue;
    std::thread m_worker;
    bool m_workerRunning = false;  // m_worker is serving the queue
    bool m_closing = false;
    TaskPtr m_activeTask;
    std::shared_ptr<FileDownloader> m_activeDownloader;
};

}  // namespace Orvane::NetworkDownloader
