#pragma once
// Worker tasks of the fish flocks: each task owns one dedicated thread that runs its callback,
// then sleeps until the main thread wakes it (once per frame) or the wait limit passes. Tasks do
// not share a pool: a flock must never starve the HTTP or ocean work, nor be starved by it.
// The manager is a hidden keep-alive scene component; it wakes every task each frame and ends
// the tasks of a scene when that scene is unloaded, when it is destroyed and at quit.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Scene.h"
#include "engine/objects/Zorvid.h"

namespace FishFlock {

// Settings that fall while nobody waits collapse into one; a wait takes the setting.
class AutoResetEvent {
public:
    // A waiter watches the event this long before it sleeps, as long as the settings come that
    // soon after a wait begins (back-to-back passes): each then costs no sleep and no wake-up
    // call. Once a setting comes later (a frame's wake-up after a short pass) waiters sleep at once.
    static constexpr std::chrono::microseconds SpinLimit{50};

    explicit AutoResetEvent(bool signalled) : m_signalled(signalled) {}
    void Set();
    // True when the event was set (and is now clear again), false when the limit passed.
    bool WaitOne(std::chrono::milliseconds limit);

private:
    using Clock = std::chrono::steady_clock;
    bool Take() { return m_signalled.load(std::memory_order_relaxed) && m_signalled.exchange(false); }
    bool Taken(Clock::time_point waitStart);

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::atomic<bool> m_signalled;
    std::atomic<int> m_sleepers{0};  // waiters past their spin: only they need a notify
    std::atomic<Clock::rep> m_setAt{0};
    std::atomic<bool> m_spin{true};
};

class ThreadProcess {
public:
    static constexpr std::chrono::milliseconds DefaultWaitLimit{100};

    // Starts the thread at once; the event starts set, so two turns follow back to back.
    explicit ThreadProcess(std::function<void()> callback,
                           std::chrono::milliseconds waitLimit = DefaultWaitLimit);
    // Ends the loop and joins it.
    ~ThreadProcess();
    ThreadProcess(const ThreadProcess&) = delete;
    ThreadProcess& operator=(const ThreadProcess&) = delete;

    bool running() const { return m_running.load(); }
    // Clears the flag; the loop returns before its next turn.
    void Stop() { m_running.store(false); }
    AutoResetEvent& AutoEvt() { return m_event; }
    // Waits until the loop has returned. Not from the task's own thread.
    void Join();
    bool finished() const { return m_finished.load(); }
    long long turns() const { return m_turns.load(); }

    // The object whose scene owns the task; main thread only.
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> owner;

private:
    void DoRun();

    std::atomic<bool> m_running{true};
    std::atomic<bool> m_finished{false};
    std::atomic<long long> m_turns{0};
    std::function<void()> m_callback;
    AutoResetEvent m_event{true};
    std::chrono::milliseconds m_waitLimit;
    std::thread m_thread;  // last: it starts once everything above exists
};

class ThreadManager : public OrlaxEngine::Component {
public:
    static inline OrlaxEngine::Ref<OrlaxEngine::Zorvid> instance;
    static inline OrlaxEngine::Ref<ThreadManager> singleton;

    // Main thread. owner ties the task to a scene: only that scene's unload ends it.
    static std::shared_ptr<ThreadProcess> DoTask(
        std::function<void()> callback, OrlaxEngine::Zorvid* owner = nullptr,
        std::chrono::milliseconds waitLimit = ThreadProcess::DefaultWaitLimit);
    // Stops the task, takes it off the list and joins its thread, so what the callback touches
    // may be destroyed right after. Ending an ended task again is harmless.
    static void EndTask(const std::shared_ptr<ThreadProcess>& process);
    static void SetupSingleton();

    // Stops every listed task and empties the list; the threads return within a turn (they are
    // woken) and are joined by whoever still holds the task.
    void Reset();
    std::size_t processCount() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void OnSceneIsUnloaded(const OrlaxEngine::Scene& scene);

    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<ThreadProcess>> m_processes;
    int m_unloadHandler = 0;
};

}  // namespace FishFlock
