#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace OrlaxEngine {

// Hand-off to the main thread: any thread posts, the player runs the tasks once per frame
// (before the Start pass), in posting order. A throwing task is logged and the rest still run.
class MainThreadQueue {
public:
    // Posts to the current player's queue.
    static void Post(std::function<void()> task);

    void Enqueue(std::function<void()> task);
    // Runs the tasks queued before this call; tasks they post wait for the next drain.
    std::size_t Drain();
    std::size_t Pending() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace OrlaxEngine
