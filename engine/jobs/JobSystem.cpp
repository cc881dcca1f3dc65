#include "engine/jobs/JobSystem.h"

#include <algorithm>
#include <exception>

#include "engine/runtime/Debug.h"

namespace OrlaxEngine {
namespace {

void RunGuarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException("a job threw a non-standard exception");
    }
}

// Runs then when handle completes (at once when it already has).
void After(const JobHandle& handle, const std::shared_ptr<detail::JobState>& dep,
           std::function<void()> then) {
    if (dep) {
        std::unique_lock lock(dep->mutex);
        if (!handle.IsCompleted()) {
            dep->continuations.push_back(std::move(then));
            return;
        }
    }
    then();
}

}  // namespace

// Marks one batch of the job done; the last one releases the job's continuations.
void JobSystem::FinishBatch(const std::shared_ptr<detail::JobState>& s) {
    if (s->remaining.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::vector<std::function<void()>> next;
    {
        std::lock_guard lock(s->mutex);
        next.swap(s->continuations);
    }
    if (s->system) s->system->WakeWaiters();
    for (auto& c : next) c();
}

void JobHandle::Complete() const {
    if (!m_state || !m_state->system) return;  // a handle without a pool is complete
    JobSystem& sys = *m_state->system;
    while (!IsCompleted()) {
        if (sys.RunOne()) continue;
        // Woken by a job finishing or by work released to the queue.
        std::unique_lock lock(sys.m_mutex);
        sys.m_wake.wait(lock,
                        [&] { return IsCompleted() || !sys.m_ready.empty() || !sys.m_pending.empty(); });
    }
}

JobHandle JobHandle::CombineDependencies(const JobHandle& a, const JobHandle& b) {
    return CombineDependencies({a, b});
}

JobHandle JobHandle::CombineDependencies(const std::vector<JobHandle>& handles) {
    auto s = std::make_shared<detail::JobState>();
    s->remaining.store(static_cast<int>(handles.size()) + 1, std::memory_order_relaxed);
    for (const JobHandle& h : handles) {
        if (h.m_state && !s->system) s->system = h.m_state->system;
        After(h, h.m_state, [s] { JobSystem::FinishBatch(s); });
    }
    JobSystem::FinishBatch(s);
    return JobHandle(s);
}

JobSystem::JobSystem(int workerCount) {
    for (int i = 0; i < std::max(0, workerCount); ++i) m_workers.emplace_back([this] { WorkerLoop(); });
}

JobSystem::~JobSystem() {
    {
        std::lock_guard lock(m_mutex);
        for (auto& p : m_pending) m_ready.push_back(std::move(p));
        m_pending.clear();
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& t : m_workers) t.join();
    while (RunOne()) {
    }
}

JobSystem& JobSystem::Default() {
    static JobSystem pool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 8));
    return pool;
}

void JobSystem::Enqueue(std::vector<Item> items) {
    {
        std::lock_guard lock(m_mutex);
        for (auto& i : items) m_ready.push_back(std::move(i));
    }
    m_wake.notify_all();
}

void JobSystem::WakeWaiters() {
    { std::lock_guard lock(m_mutex); }  // a waiter is either before its check or asleep
    m_wake.notify_all();
}

void JobSystem::Hold(std::vector<Item> items) {
    {
        std::lock_guard lock(m_mutex);
        for (auto& i : items) m_pending.push_back(std::move(i));
    }
    m_wake.notify_all();  // a thread completing a handle flushes them
}

void JobSystem::ScheduleBatchedJobs() {
    {
        std::lock_guard lock(m_mutex);
        for (auto& p : m_pending) m_ready.push_back(std::move(p));
        m_pending.clear();
    }
    m_wake.notify_all();
}

void JobSystem::QueueWorkItem(std::function<void()> item) {
    {
        std::lock_guard lock(m_mutex);
        m_ready.push_back([item = std::move(item)] { RunGuarded(item); });
    }
    m_wake.notify_one();
}

JobHandle JobSystem::Schedule(std::function<void()> job, const JobHandle& dependsOn) {
    return ScheduleBatches(
        1, 1, [job = std::move(job)](int, int) { job(); }, dependsOn);
}

JobHandle JobSystem::ScheduleParallelFor(int length, int batchSize, std::function<void(int)> body,
                                         const JobHandle& dependsOn) {
    auto shared = std::make_shared<std::function<void(int)>>(std::move(body));
    return ScheduleBatches(
        length, batchSize,
        [shared](int start, int count) {
            for (int i = start; i < start + count; ++i) (*shared)(i);
        },
        dependsOn);
}

JobHandle JobSystem::ScheduleBatches(int length, int batchSize, std::function<void(int, int)> body,
                                     const JobHandle& dependsOn) {
    batchSize = std::max(1, batchSize);
    length = std::max(0, length);
    const int batches = (length + batchSize - 1) / batchSize;
    auto s = std::make_shared<detail::JobState>();
    s->system = this;
    s->remaining.store(batches, std::memory_order_relaxed);
    if (batches == 0) return JobHandle(s);
    auto shared = std::make_shared<std::function<void(int, int)>>(std::move(body));
    std::vector<Item> items;
    items.reserve(batches);
    for (int b = 0; b < batches; ++b) {
        const int start = b * batchSize, count = std::min(batchSize, length - start);
        items.push_back([s, shared, start, count] {
            RunGuarded([&] { (*shared)(start, count); });
            FinishBatch(s);
        });
    }
    // Work released by a dependency goes straight to the workers: its frame's flush is past.
    After(dependsOn, dependsOn.m_state,
          [this, items = std::move(items), deferred = dependsOn.IsCompleted()]() mutable {
              if (deferred)
                  Hold(std::move(items));
              else
                  Enqueue(std::move(items));
          });
    return JobHandle(s);
}

bool JobSystem::RunOne() {
    Item item;
    {
        std::lock_guard lock(m_mutex);
        if (m_ready.empty()) {
            // A thread waiting on a handle flushes the frame's scheduled work first.
            if (m_pending.empty()) return false;
            for (auto& p : m_pending) m_ready.push_back(std::move(p));
            m_pending.clear();
            m_wake.notify_all();
        }
        item = std::move(m_ready.front());
        m_ready.pop_front();
    }
    item();
    return true;
}

void JobSystem::WorkerLoop() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_ready.empty(); });
            if (m_ready.empty()) return;
            item = std::move(m_ready.front());
            m_ready.pop_front();
        }
        item();
    }
}

}  // namespace OrlaxEngine
