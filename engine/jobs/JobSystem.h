#pragma once
// Jobs on a fixed pool of worker threads. A single job is one batch; a parallel-for job cuts
// [0, length) into batches of batchSize indices, each run once by some worker. Scheduled work
// waits until ScheduleBatchedJobs or until someone completes a handle, so a frame's jobs go to
// the workers together. A job that depends on a handle starts once that handle completes. An
// exception thrown by a job is logged; the job still counts as done. Jobs must not touch
// scene objects: they hand results back through their own data (read after Complete) or the
// main-thread queue.
#include <atomic>
#include <cstdint>
#include <functional>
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
    using State = detail::JobState;

    // A queue of jobs linked through their states; it holds a reference to each.
    struct Queue {
        State* head = nullptr;
        State* tail = nullptr;
        bool empty() const { return head == nullptr; }
        void Push(State* s);
        void Splice(Queue& from);
    };

    // Counts off batches of the job that have run; the last ones release its continuations.
    static void FinishBatches(State* s, int count);
    JobHandle Submit(State* s, const JobHandle& dependsOn);
    // These two take over a reference to s.
    void Hold(State* s);  // until the flush
    void Enqueue(State* s);
    void WakeWaiters();
    bool WorkerToWakeLocked() const;
    void Wake(bool worker, bool completers);
    // Sleeps on signal until until() holds; the caller holds lock, which is released meanwhile.
    template <class Until>
    static void Sleep(std::unique_lock<std::mutex>& lock, std::atomic<std::uint32_t>& signal, Until until);
    static void Signal(std::atomic<std::uint32_t>& signal, bool all);
    void FlushLocked();
    // The first ready job with a batch left to claim, with a reference for the caller; jobs
    // whose batches are all claimed leave the queue on the way. Null when there is none.
    State* TakeLocked(bool flush);
    void PopLocked();
    // Claims and runs batches of s until none is left.
    void Run(State* s);
    bool RunOne();
    // Claims and runs batches of s if it is released and has some left.
    bool RunOwn(State* s);
    // Spins a little for cond before the caller blocks: short waits are cheaper than wake-ups.
    template <class Cond>
    static bool SpinFor(Cond cond);
    void WorkerLoop();

    std::mutex m_mutex;
    // Sleepers wait for these to change: workers for ready jobs, completing threads for their job
    // or any queued work. A waker bumps one after the change it announces, never blocking on
    // sleepers still on their way out of an earlier wake-up, as a condition variable's can.
    std::atomic<std::uint32_t> m_workSignal{0};
    std::atomic<std::uint32_t> m_doneSignal{0};
    Queue m_ready;    // the workers take from here
    Queue m_pending;  // scheduled, not yet flushed
    // Mirrors of the queues' emptiness, read without the lock by spinning threads.
    std::atomic<bool> m_haveReady{false};
    std::atomic<bool> m_havePending{false};
    bool m_stopping = false;
    int m_idleWorkers = 0;  // asleep on m_workSignal
    std::atomic<int> m_spinningWorkers{0};
    int m_idleCompleters = 0;  // asleep on m_doneSignal
    std::vector<std::thread> m_workers;
};

}  // namespace OrlaxEngine
