/*
 * Callables gather in a deque under a mutex and run as one batch, on the thread that calls Drain.
 */
#include "engine/jobs/MainThreadQueue.h"

#include "engine/detail/Guarded.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {

void MainThreadQueue::Post(std::function<void()> task) {
    Player::Current().mainThreadQueue().Enqueue(std::move(task));
}

void MainThreadQueue::Enqueue(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

std::size_t MainThreadQueue::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        // Swapping the deque out lets tasks run unlocked, so one that calls Enqueue doesn't
        // deadlock.
        batch.swap(m_tasks);
    }
    for (auto& task : batch) detail::Guarded(task);
    return batch.size();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

}  // namespace OrlaxEngine
