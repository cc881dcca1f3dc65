#include "engine/jobs/JobSystem.h"

#include <algorithm>
#include <exception>

#include "engine/jobs/SpinPause.h"
#include "engine/runtime/Debug.h"

namespace OrlaxEngine {
namespace detail {
namespace {

struct FreeList {
    std::mutex mutex;
    JobState* head = nullptr;
};

// Never destroyed: handles may still be released while statics are torn down.
FreeList& Free() {
    static FreeList* list = new FreeList;
    return *list;
}

}  // namespace

JobState* AcquireJobState() {
    FreeList& f = Free();
    {
        std::lock_guard lock(f.mutex);
        if (JobState* s = f.head) {
            f.head = s->next;
            s->next = nullptr;
            return s;
        }
    }
    return new JobState;
}

void RetainJobState(JobState* s) {
    s->refs.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseJobState(JobState* s) {
    if (s->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    s->single = nullptr;
    s->batches = nullptr;
    s->each = nullptr;
    s->continuations.clear();
    s->system = nullptr;
    s->sliceCount = 0;
    s->remaining.store(0, std::memory_order_relaxed);
    s->drained.store(false, std::memory_order_relaxed);
    s->released.store(false, std::memory_order_relaxed);
    s->length = s->batchCount = 0;
    s->batchSize = 1;
    FreeList& f = Free();
    std::lock_guard lock(f.mutex);
    s->next = f.head;
    f.head = s;
}

}  // namespace detail

namespace {

using State = detail::JobState;

// Which slice of a job a thread claims from first: a worker its own, any other thread the first.
thread_local const JobSystem* t_pool = nullptr;
thread_local int t_slice = 0;

std::uint64_t Range(std::uint64_t next, std::uint64_t end) {
    return next | end << 32;
}
std::int64_t NextOf(std::uint64_t range) {
    return static_cast<std::int64_t>(range & 0xffffffffu);
}
std::int64_t EndOf(std::uint64_t range) {
    return static_cast<std::int64_t>(range >> 32);
}

// Cuts the batches into count contiguous slices.
void Cut(State* s, int count) {
    if (s->sliceCapacity < count) {
        s->slices = std::make_unique<State::Slice[]>(static_cast<std::size_t>(count));
        s->sliceCapacity = count;
    }
    s->sliceCount = count;
    for (int k = 0; k < count; ++k) {
        const auto next = static_cast<std::uint64_t>(std::int64_t{s->batchCount} * k / count);
        const auto end = static_cast<std::uint64_t>(std::int64_t{s->batchCount} * (k + 1) / count);
        s->slices[k].range.store(Range(next, end), std::memory_order_relaxed);
    }
}

std::int64_t Unclaimed(const State* s) {
    std::int64_t n = 0;
    for (int k = 0; k < s->sliceCount; ++k) {
        const std::uint64_t r = s->slices[k].range.load(std::memory_order_relaxed);
        n += std::max<std::int64_t>(0, EndOf(r) - NextOf(r));
    }
    return n;
}

bool Claimable(const State* s) {
    for (int k = 0; k < s->sliceCount; ++k) {
        const std::uint64_t r = s->slices[k].range.load(std::memory_order_relaxed);
        if (NextOf(r) < EndOf(r)) return true;
    }
    return false;
}

// A batch index not yet claimed, the front of its own slice first, then the back of the others';
// -1 when every batch is claimed.
std::int64_t Claim(State* s, int home) {
    for (int k = 0; k < s->sliceCount; ++k) {
        State::Slice& slice = s->slices[(home + k) % s->sliceCount];
        std::uint64_t r = slice.range.load(std::memory_order_relaxed);
        while (NextOf(r) < EndOf(r)) {
            const auto next = static_cast<std::uint64_t>(NextOf(r));
            const auto end = static_cast<std::uint64_t>(EndOf(r));
            const std::uint64_t claimed = k == 0 ? Range(next + 1, end) : Range(next, end - 1);
            if (slice.range.compare_exchange_weak(r, claimed, std::memory_order_relaxed))
                return static_cast<std::int64_t>(k == 0 ? next : end - 1);
        }
    }
    return -1;
}

template <class F>
void RunGuarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException("a job threw a non-standard exception");
    }
}

// Runs then when the job of dep completes (at once when it has, or when there is none).
void After(State* dep, std::function<void()> then) {
    if (dep) {
        std::unique_lock lock(dep->mutex);
        if (dep->remaining.load(std::memory_order_acquire) != 0) {
            dep->continuations.push_back(std::move(then));
            return;
        }
    }
    then();
}

void RunBatch(State* s, int start, int count) {
    RunGuarded([&] {
        if (s->each) {
            for (int i = start; i < start + count; ++i) s->each(i);
        } else if (s->batches) {
            s->batches(start, count);
        } else {
            s->single();
        }
    });
}

// About as long as a wake-up through the kernel takes.
constexpr int kSpins = 2000;

// The pool's lock is held for a few dozen instructions at a time, while the threads of a job all
// reach for it at once: a short spin saves them a sleep in the kernel.
void Relock(std::unique_lock<std::mutex>& lock) {
    for (int i = 0; i < 64; ++i) {
        if (lock.try_lock()) return;
        SpinPause();
    }
    lock.lock();
}

std::unique_lock<std::mutex> Acquire(std::mutex& m) {
    std::unique_lock lock(m, std::defer_lock);
    Relock(lock);
    return lock;
}

}  // namespace

void JobSystem::Queue::Push(State* s) {
    s->next = nullptr;
    if (tail)
        tail->next = s;
    else
        head = s;
    tail = s;
}

void JobSystem::Queue::Splice(Queue& from) {
    if (from.empty()) return;
    if (tail)
        tail->next = from.head;
    else
        head = from.head;
    tail = from.tail;
    from.head = from.tail = nullptr;
}

template <class Cond>
bool JobSystem::SpinFor(Cond cond) {
    for (int i = 0; i < kSpins; ++i) {
        if (cond()) return true;
        SpinPause();
    }
    return cond();
}

// A sleeper reads the signal under the lock after its check fails, and a waker bumps it after
// changing what the check reads under the same lock: the sleeper either sees the change or
// waits on the value from before the bump, which returns at once.
template <class Until>
void JobSystem::Sleep(std::unique_lock<std::mutex>& lock, std::atomic<std::uint32_t>& signal, Until until) {
    while (!until()) {
        const std::uint32_t seen = signal.load(std::memory_order_relaxed);
        lock.unlock();
        signal.wait(seen);
        Relock(lock);
    }
}

void JobSystem::Signal(std::atomic<std::uint32_t>& signal, bool all) {
    signal.fetch_add(1);
    if (all)
        signal.notify_all();
    else
        signal.notify_one();
}

void JobSystem::FinishBatches(State* s, int count) {
    if (s->remaining.fetch_sub(count, std::memory_order_acq_rel) != count) return;
    // Nothing runs the body any more: what it holds goes now, not with the last handle.
    s->single = nullptr;
    s->batches = nullptr;
    s->each = nullptr;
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
        if (sys.RunOwn(m_state) || sys.RunOne()) continue;
        // The last batches run elsewhere; they are usually short.
        if (JobSystem::SpinFor([&] {
                return IsCompleted() || sys.m_haveReady.load(std::memory_order_relaxed) ||
                       sys.m_havePending.load(std::memory_order_relaxed);
            }))
            continue;
        // Woken by a job finishing or by work released to the queue.
        auto lock = Acquire(sys.m_mutex);
        ++sys.m_idleCompleters;
        JobSystem::Sleep(lock, sys.m_doneSignal,
                         [&] { return IsCompleted() || !sys.m_ready.empty() || !sys.m_pending.empty(); });
        --sys.m_idleCompleters;
    }
}

JobHandle JobHandle::CombineDependencies(const JobHandle& a, const JobHandle& b) {
    return CombineDependencies({a, b});
}

JobHandle JobHandle::CombineDependencies(const std::vector<JobHandle>& handles) {
    State* s = detail::AcquireJobState();
    s->remaining.store(static_cast<int>(handles.size()) + 1, std::memory_order_relaxed);
    for (const JobHandle& h : handles)
        if (h.m_state && h.m_state->system) {
            s->system = h.m_state->system;
            break;
        }
    JobHandle combined(s);
    for (const JobHandle& h : handles) {
        detail::RetainJobState(s);
        After(h.m_state, [s] {
            JobSystem::FinishBatches(s, 1);
            detail::ReleaseJobState(s);
        });
    }
    JobSystem::FinishBatches(s, 1);
    return combined;
}

JobSystem::JobSystem(int workerCount) {
    for (int i = 0; i < std::max(0, workerCount); ++i)
        m_workers.emplace_back([this, i] {
            t_pool = this;
            t_slice = i + 1;
            WorkerLoop();
        });
}

JobSystem::~JobSystem() {
    {
        auto lock = Acquire(m_mutex);
        FlushLocked();
        m_stopping = true;
    }
    Signal(m_workSignal, true);
    for (auto& t : m_workers) t.join();
    while (RunOne()) {
    }
}

JobSystem& JobSystem::Default() {
    static JobSystem pool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 8));
    return pool;
}

void JobSystem::FlushLocked() {
    for (State* s = m_pending.head; s; s = s->next) s->released.store(true, std::memory_order_release);
    m_ready.Splice(m_pending);
    m_haveReady.store(!m_ready.empty(), std::memory_order_relaxed);
    m_havePending.store(false, std::memory_order_relaxed);
}

// A wake-up costs the waking thread a system call and, here, more than a frame's small job: the
// scheduling thread wakes one sleeping worker, and only when none is spinning (a spinning worker
// sees the work itself); each worker that takes a job with batches to spare wakes the next.
bool JobSystem::WorkerToWakeLocked() const {
    return m_idleWorkers > 0 && m_spinningWorkers.load(std::memory_order_relaxed) == 0;
}

// Waking nobody is skipped for the system call it costs.
void JobSystem::Wake(bool worker, bool completers) {
    if (worker) Signal(m_workSignal, false);
    if (completers) Signal(m_doneSignal, true);
}

void JobSystem::Enqueue(State* s) {
    bool workers, completers;
    {
        auto lock = Acquire(m_mutex);
        s->queued = true;
        s->released.store(true, std::memory_order_release);
        m_ready.Push(s);
        m_haveReady.store(true, std::memory_order_relaxed);
        workers = WorkerToWakeLocked();
        completers = m_idleCompleters > 0;
    }
    Wake(workers, completers);
}

void JobSystem::WakeWaiters() {
    bool completers;
    {
        // A waiter counts itself under the lock before its check: it either sees the job done
        // or is counted here.
        auto lock = Acquire(m_mutex);
        completers = m_idleCompleters > 0;
    }
    Wake(false, completers);
}

void JobSystem::Hold(State* s) {
    bool completers;
    {
        auto lock = Acquire(m_mutex);
        s->queued = true;
        m_pending.Push(s);
        m_havePending.store(true, std::memory_order_relaxed);
        completers = m_idleCompleters > 0;
    }
    Wake(false, completers);  // a thread completing a handle flushes them
}

void JobSystem::ScheduleBatchedJobs() {
    bool workers, completers;
    {
        auto lock = Acquire(m_mutex);
        if (m_pending.empty()) return;
        FlushLocked();
        workers = WorkerToWakeLocked();
        completers = m_idleCompleters > 0;
    }
    Wake(workers, completers);
}

void JobSystem::QueueWorkItem(std::function<void()> item) {
    State* s = detail::AcquireJobState();
    s->system = this;
    s->length = s->batchCount = 1;
    s->remaining.store(1, std::memory_order_relaxed);
    Cut(s, 1);
    s->single = std::move(item);
    detail::RetainJobState(s);
    Enqueue(s);
}

JobHandle JobSystem::Schedule(std::function<void()> job, const JobHandle& dependsOn) {
    State* s = detail::AcquireJobState();
    s->length = s->batchCount = 1;
    s->single = std::move(job);
    return Submit(s, dependsOn);
}

JobHandle JobSystem::ScheduleParallelFor(int length, int batchSize, std::function<void(int)> body,
                                         const JobHandle& dependsOn) {
    State* s = detail::AcquireJobState();
    s->length = length;
    s->batchSize = batchSize;
    s->each = std::move(body);
    return Submit(s, dependsOn);
}

JobHandle JobSystem::ScheduleBatches(int length, int batchSize, std::function<void(int, int)> body,
                                     const JobHandle& dependsOn) {
    State* s = detail::AcquireJobState();
    s->length = length;
    s->batchSize = batchSize;
    s->batches = std::move(body);
    return Submit(s, dependsOn);
}

JobHandle JobSystem::Submit(State* s, const JobHandle& dependsOn) {
    s->system = this;
    s->batchSize = std::max(1, s->batchSize);
    s->length = std::max(0, s->length);
    // Written so that lengths near the int range do not overflow.
    s->batchCount = s->length / s->batchSize + (s->length % s->batchSize != 0 ? 1 : 0);
    s->remaining.store(s->batchCount, std::memory_order_relaxed);
    Cut(s, std::clamp(workerCount() + 1, 1, std::max(1, s->batchCount)));
    JobHandle handle(s);
    if (s->batchCount == 0) {
        s->single = nullptr;
        s->batches = nullptr;
        s->each = nullptr;
        return handle;
    }
    detail::RetainJobState(s);  // the queue's
    // Work released by a dependency goes straight to the workers: its frame's flush is past.
    if (dependsOn.IsCompleted())
        Hold(s);
    else
        After(dependsOn.m_state, [this, s] { Enqueue(s); });
    return handle;
}

State* JobSystem::TakeLocked(bool flush) {
    for (;;) {
        if (m_ready.empty()) {
            // A thread waiting on a handle flushes the frame's scheduled work first.
            if (!flush || m_pending.empty()) return nullptr;
            FlushLocked();
            if (WorkerToWakeLocked()) Signal(m_workSignal, false);
        }
        State* s = m_ready.head;
        if (Claimable(s)) {
            detail::RetainJobState(s);
            return s;
        }
        PopLocked();  // every batch is claimed; the last ones may still be running
    }
}

void JobSystem::PopLocked() {
    State* s = m_ready.head;
    m_ready.head = s->next;
    if (!m_ready.head) m_ready.tail = nullptr;
    s->next = nullptr;
    s->queued = false;
    m_haveReady.store(!m_ready.empty(), std::memory_order_relaxed);
    detail::ReleaseJobState(s);
}

void JobSystem::Run(State* s) {
    const int home = t_pool == this ? t_slice : 0;
    int done = 0;
    for (;;) {
        const std::int64_t b = Claim(s, home);
        if (b < 0) {
            // Every batch is claimed: off the queue, by the first thread to see it, unless taken off already.
            if (!s->drained.exchange(true, std::memory_order_relaxed)) {
                auto lock = Acquire(m_mutex);
                if (s->queued && m_ready.head == s) PopLocked();
            }
            break;
        }
        const int start = static_cast<int>(b) * s->batchSize;
        RunBatch(s, start, std::min(s->batchSize, s->length - start));
        ++done;
    }
    // One count per run rather than per batch: the threads share the counter's cache line.
    if (done > 0) FinishBatches(s, done);
    detail::ReleaseJobState(s);
}

// The waiting thread's own job, once it is released to the workers, needs no trip through the
// queue and its lock, which the workers all reach for at the same moment.
bool JobSystem::RunOwn(State* s) {
    if (!s->released.load(std::memory_order_acquire) || m_havePending.load(std::memory_order_relaxed) ||
        !Claimable(s))
        return false;
    detail::RetainJobState(s);
    Run(s);
    return true;
}

bool JobSystem::RunOne() {
    State* s;
    {
        auto lock = Acquire(m_mutex);
        s = TakeLocked(true);
    }
    if (!s) return false;
    Run(s);
    return true;
}

void JobSystem::WorkerLoop() {
    for (;;) {
        State* s = nullptr;
        bool wakeNext = false;
        {
            auto lock = Acquire(m_mutex);
            for (;;) {
                s = TakeLocked(false);
                if (s) {
                    wakeNext = WorkerToWakeLocked() && (Unclaimed(s) > 1 || s->next);
                    break;
                }
                if (m_stopping) break;
                lock.unlock();
                m_spinningWorkers.fetch_add(1, std::memory_order_relaxed);
                const bool work = SpinFor([this] { return m_haveReady.load(std::memory_order_relaxed); });
                m_spinningWorkers.fetch_sub(1, std::memory_order_relaxed);
                Relock(lock);
                if (work) continue;
                ++m_idleWorkers;
                Sleep(lock, m_workSignal, [this] { return m_stopping || !m_ready.empty(); });
                --m_idleWorkers;
            }
        }
        if (!s) return;  // stopping, and nothing is left to run
        if (wakeNext) Signal(m_workSignal, false);
        Run(s);
    }
}

}  // namespace OrlaxEngine
