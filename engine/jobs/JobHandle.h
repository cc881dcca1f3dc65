#pragma once
// A handle to scheduled work: complete once every batch of the job has run. Copies share the
// job; a default handle is complete. Any thread.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace OrlaxEngine {

class JobSystem;

namespace detail {
struct JobState {
    std::atomic<int> remaining{0};  // batches not yet run (+1 while scheduling)
    std::mutex mutex;               // guards continuations
    std::vector<std::function<void()>> continuations;
    JobSystem* system = nullptr;
};
}  // namespace detail

class JobHandle {
public:
    JobHandle() = default;

    bool IsCompleted() const { return !m_state || m_state->remaining.load(std::memory_order_acquire) == 0; }
    // Waits for the job (and what it depends on); the waiting thread runs queued work meanwhile.
    // Writes the job made are visible after it returns.
    void Complete() const;

    static JobHandle CombineDependencies(const JobHandle& a, const JobHandle& b);
    static JobHandle CombineDependencies(const std::vector<JobHandle>& handles);

private:
    friend class JobSystem;
    explicit JobHandle(std::shared_ptr<detail::JobState> s) : m_state(std::move(s)) {}
    std::shared_ptr<detail::JobState> m_state;
};

}  // namespace OrlaxEngine
