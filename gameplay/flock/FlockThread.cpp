/*
 * Runs background workers that repeat a callback: one turn at the start, then another whenever the
 * worker's event is set or its wait limit runs out. The manager lists the workers under its own
 * lock and sets their events once a frame. A worker is stopped first and woken second, so that the
 * woken loop finds the stop; EndTask also joins the thread, while Reset and a scene unload make no
 * such call.
 */
#include "gameplay/flock/FlockThread.h"

#include <algorithm>
#include <utility>

#include "engine/jobs/SpinPause.h"
#include "engine/objects/SceneManager.h"

namespace FishFlock {

using namespace OrlaxEngine;

void AutoResetEvent::Set() {
    m_setAt.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    // Sequentially consistent with the sleeper's count and check: either the sleeper sees the
    // setting, or this sees the sleeper and notifies under the lock it waits with.
    m_signalled.store(true);
    // With no waiter counted as asleep, the mutex and the notify are skipped. Otherwise taking and
    // releasing the mutex holds Set back until a waiter between its check and its sleep is really
    // asleep, so the notify can't slip past it.
    if (m_sleepers.load() == 0) return;
    { std::lock_guard lock(m_mutex); }
    m_cv.notify_one();
}

// Returns true in every case so that callers can pass it on; its work is to choose whether the
// next wait spins. A signal set 2 ms before the wait began gives -2 ms, below any positive limit,
// so spinning is on.
bool AutoResetEvent::Taken(Clock::time_point waitStart) {
    const Clock::time_point setAt{Clock::duration{m_setAt.load(std::memory_order_relaxed)}};
    m_spin.store(setAt - waitStart < SpinLimit, std::memory_order_relaxed);
    return true;
}

bool AutoResetEvent::WaitOne(std::chrono::milliseconds limit) {
    const Clock::time_point start = Clock::now();
    if (Take()) return Taken(start);
    if (m_spin.load(std::memory_order_relaxed)) {
        const Clock::time_point spinEnd = start + std::min<Clock::duration>(SpinLimit, limit);
        for (int i = 1;; ++i) {
            SpinPause();
            if (Take()) return Taken(start);
            if (i % 64 == 0 && Clock::now() >= spinEnd) break;
        }
    }
    std::unique_lock lock(m_mutex);
    m_sleepers.fetch_add(1);
    bool taken = Take();
    while (!taken && m_cv.wait_until(lock, start + limit) != std::cv_status::timeout) taken = Take();
    // The loop leaves on a timeout without looking again; this catches a signal that came just as
    // time ran out.
    taken = taken || Take();
    m_sleepers.fetch_sub(1);
    if (taken) return Taken(start);
    m_spin.store(false, std::memory_order_relaxed);
    return false;
}

// The thread starts here, so m_thread must be declared after the members DoRun reads.
ThreadProcess::ThreadProcess(std::function<void()> callback, std::chrono::milliseconds waitLimit)
    : m_callback(std::move(callback)), m_waitLimit(waitLimit), m_thread([this] { DoRun(); }) {}

ThreadProcess::~ThreadProcess() {
    Stop();
    m_event.Set();
    Join();
}

void ThreadProcess::Join() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void ThreadProcess::DoRun() {
    while (m_running.load()) {
        if (m_callback) m_callback();
        m_turns.fetch_add(1);
        m_event.WaitOne(m_waitLimit);
    }
    m_finished.store(true);
}

std::shared_ptr<ThreadProcess> ThreadManager::DoTask(std::function<void()> callback, Zorvid* owner,
                                                     std::chrono::milliseconds waitLimit) {
    SetupSingleton();
    auto process = std::make_shared<ThreadProcess>(std::move(callback), waitLimit);
    process->owner = owner;
    ThreadManager* manager = singleton.Get();
    std::lock_guard lock(manager->m_lock);
    manager->m_processes.push_back(process);
    return process;
}

// Join waits for a running callback, so the caller must not hold a lock which that callback needs.
void ThreadManager::EndTask(const std::shared_ptr<ThreadProcess>& process) {
    if (!process) return;
    process->Stop();
    if (ThreadManager* manager = singleton.Get()) {
        std::lock_guard lock(manager->m_lock);
        std::erase(manager->m_processes, process);
    }
    process->AutoEvt().Set();
    process->Join();
}

void ThreadManager::SetupSingleton() {
    if (singleton) return;
    Zorvid* z = Zorvid::Create("FishFlockThreadManager");
    z->hideFlags = HideFlags::HideAndDontSave;
    Object::DontDestroyOnLoad(z);
    instance = z;
    singleton = z->AddComponent<ThreadManager>();
}

void ThreadManager::Reset() {
    std::vector<std::shared_ptr<ThreadProcess>> ended;
    {
        std::lock_guard lock(m_lock);
        for (auto& p : m_processes) p->Stop();
        ended.swap(m_processes);
    }
    for (auto& p : ended) p->AutoEvt().Set();
}

std::size_t ThreadManager::processCount() const {
    std::lock_guard lock(m_lock);
    return m_processes.size();
}

void ThreadManager::Awake() {
    // In Awake, not Start: an unload in the manager's first frame must not slip past it.
    m_unloadHandler = SceneManager::sceneUnloaded().Add([this](Scene s) { OnSceneIsUnloaded(s); });
}

void ThreadManager::Update() {
    std::lock_guard lock(m_lock);
    // Signals don't add up: several frames passing during one long callback give one further turn.
    for (auto& p : m_processes) p->AutoEvt().Set();
}

void ThreadManager::OnDestroy() {
    SceneManager::sceneUnloaded().Remove(m_unloadHandler);
    Reset();
}

void ThreadManager::OnApplicationQuit() {
    Reset();
}

void ThreadManager::OnSceneIsUnloaded(const Scene& scene) {
    // Only the unloaded scene's tasks end; a flock living on in another scene keeps its worker.
    std::vector<std::shared_ptr<ThreadProcess>> ended;
    {
        std::lock_guard lock(m_lock);
        auto belongs = [&](const std::shared_ptr<ThreadProcess>& p) {
            // A task whose owner is gone ends with whichever scene unloads next.
            Zorvid* owner = p->owner.Get();
            return !owner || owner->scene() == scene;
        };
        for (auto& p : m_processes)
            if (belongs(p)) {
                p->Stop();
                ended.push_back(p);
            }
        // ended still holds these processes, so erasing can't destroy one, and join its thread,
        // under the lock.
        std::erase_if(m_processes, belongs);
    }
    for (auto& p : ended) p->AutoEvt().Set();
}

}  // namespace FishFlock
