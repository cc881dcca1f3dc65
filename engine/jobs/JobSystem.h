#pragma once
// Jobs on a fixed pool of worker threads. A single job is one batch; a parallel-for job cuts
// [0, length) into batches of batchSize indices, each run once by some worker. Scheduled work
// waits until ScheduleBatchedJobs or until someone completes a handle, so a frame's jobs go to
// the workers together. A job that depends on a handle starts once that handle completes. An
// exception thrown by a job is logged; the job still counts as done. Jobs must not touch
// scene objects: they hand results back through their own data (read after Complete) or the
// main-thread queue.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/jobs/JobHandle.h"

namespace OrlaxEngine {

class JobSystem {
public:
    // workerCount 0 is allowed: work then runs on the threads that complete handles.
    explicit JobSystem(int workerCount);
    ~JobSystem();  // runs what is still queued, then stops the workers
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    // The process's pool: one worker per core but one (at least one, at most 8).
    static JobSystem& Default();

    int workerCount() const { return static_cast<int>(m_workers.size()); }

    JobHandle Schedule(std::function<void()> job, const JobHandle& dependsOn = {});
    // body(index) for every index; batchSize < 1 counts as 1.
    JobHandle ScheduleParallelFor(int length, int batchSize, std::function<void(int index)> body,
                                  const JobHandle& dependsOn = {});
    // body(start, count) per batch.
    JobHandle ScheduleBatches(int length, int batchSize, std::function<void(int start, int count)> body,
                              const JobHandle& dependsOn = {});
    // Hands every scheduled batch to the workers.
    void ScheduleBatchedJobs();
    // Fire and forget: runs on a worker as soon as one is free.
    void QueueWorkItem(std::function<void()> item);

private:
    friend class JobHandle;
    using Item = std::function<void()>;

    // Marks one batch of the job done; the last one releases the job's continuations.
    static void FinishBatch(const std::shared_ptr<detail::JobState>& s);
    void Hold(std::vector<Item> items);  // until the flush
    void Enqueue(std::vector<Item> items);
    void WakeWaiters();
    bool RunOne();
    void WorkerLoop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_ready;     // the workers take from here
    std::vector<Item> m_pending;  // scheduled, not yet flushed
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

}  // namespace OrlaxEngine
