#pragma once
// A handle to scheduled work: complete once every batch of the job has run. Copies share the
// job; a default handle is complete. Any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace OrlaxEngine {

class JobSystem;

namespace detail {
// Recycled through a process-wide free list rather than freed, so scheduling allocates nothing
// once the list holds as many jobs as are in flight at once.
struct JobState {
    // The batches in one contiguous run per thread of the pool: each thread claims from the front
    // of its own first, so that a frame's thread works on the same data as the last frame's (still
    // in its cache), and then from the back of the others', so that a late thread loses the same
    // few batches every frame rather than a different run each time. One cache line each, as they
    // are claimed concurrently. The unclaimed range [next, end) packed in one word, next low.
    struct alignas(64) Slice {
        std::atomic<std::uint64_t> range{0};
    };
    std::unique_ptr<Slice[]> slices;
    int sliceCount = 0;
    int sliceCapacity = 0;
    alignas(64) std::atomic<int> remaining{0};  // batches not yet run (+1 while scheduling)
    std::atomic<int> refs{0};
    int length = 0;
    int batchSize = 1;
    int batchCount = 0;
    // One of these is the body.
    std::function<void()> single;
    std::function<void(int start, int count)> batches;
    std::function<void(int index)> each;  // run per index of a batch
    std::mutex mutex;                     // guards continuations
    std::vector<std::function<void()>> continuations;
    JobSystem* system = nullptr;
    JobState* next = nullptr;           // in a queue of the pool, or in the free list
    bool queued = false;                // in the pool's ready queue
    std::atomic<bool> drained{false};   // a thread found every batch claimed
    std::atomic<bool> released{false};  // in the ready queue (or past it)
};

JobState* AcquireJobState();
void RetainJobState(JobState* s);
void ReleaseJobState(JobState* s);
}  // namespace detail

class JobHandle {
public:
    JobHandle() = default;
    JobHandle(const JobHandle& o) : m_state(o.m_state) {
        if (m_state) detail::RetainJobState(m_state);
    }
    JobHandle(JobHandle&& o) noexcept : m_state(o.m_state) { o.m_state = nullptr; }
    JobHandle& operator=(JobHandle o) noexcept {
        std::swap(m_state, o.m_state);
        return *this;
    }
    ~JobHandle() {
        if (m_state) detail::ReleaseJobState(m_state);
    }

    bool IsCompleted() const { return !m_state || m_state->remaining.load(std::memory_order_acquire) == 0; }
    // Waits for the job (and what it depends on); the waiting thread runs queued work meanwhile.
    // Writes the job made are visible after it returns.
    void Complete() const;

    static JobHandle CombineDependencies(const JobHandle& a, const JobHandle& b);
    static JobHandle CombineDependencies(const std::vector<JobHandle>& handles);

private:
    friend class JobSystem;
    // Takes a reference of its own.
    explicit JobHandle(detail::JobState* s) : m_state(s) { detail::RetainJobState(s); }
    detail::JobState* m_state = nullptr;
};

}  // namespace OrlaxEngine
