/*
 * Hands work from other threads to the main thread through one mutex-guarded queue. Once wraps
 * plain actions into routines, so both kinds take the same path: RunAsync appends, and Update
 * takes from the front and starts. RunUntilFinish puts a flag around the routine and polls it,
 * giving up when OnDisable raises the stop mark. Init has to run for anything to be started.
 */
#include "resources/ExpansionPackMainThreadTask.h"

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"

namespace Framework::FileSys {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<OrlaxEngine::Routine> routines;
    std::atomic<bool> stopped{false};
    OrlaxEngine::Ref<ExpansionPackMainThreadTask> pump;  // main thread only
};

Queue& TheQueue() {
    static auto* q = new Queue;  // posted to by workers while statics go away
    return *q;
}

// A coroutine keeps its parameter in its own frame, so the action lives on after the poster has
// returned.
OrlaxEngine::Routine Once(std::function<void()> action) {
    action();
    co_return;
}

OrlaxEngine::Routine Flagged(OrlaxEngine::Routine inner,
                             std::shared_ptr<ExpansionPackMainThreadTask::FinishFlag> flag) {
    // Set when the frame goes: at the end, after a failure, or when the pump is destroyed.
    struct Guard {
        std::shared_ptr<ExpansionPackMainThreadTask::FinishFlag> flag;
        ~Guard() { flag->Finish(); }
    } guard{std::move(flag)};
    co_await std::move(inner);
}

}  // namespace

void ExpansionPackMainThreadTask::Init() {
    Queue& q = TheQueue();
    if (q.pump) return;
    OrlaxEngine::Zorvid* holder = OrlaxEngine::Zorvid::Create(std::string(OBJECT_NAME));
    OrlaxEngine::Object::DontDestroyOnLoad(holder);
    q.pump = holder->AddComponent<ExpansionPackMainThreadTask>();
}

void ExpansionPackMainThreadTask::RunAsync(std::function<void()> action) {
    RunAsync(Once(std::move(action)));
}

void ExpansionPackMainThreadTask::RunAsync(OrlaxEngine::Routine routine) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.routines.push_back(std::move(routine));
}

void ExpansionPackMainThreadTask::RunUntilFinish(std::function<void()> action) {
    RunUntilFinish(Once(std::move(action)));
}

void ExpansionPackMainThreadTask::RunUntilFinish(OrlaxEngine::Routine routine) {
    auto flag = std::make_shared<FinishFlag>();
    RunAsync(Flagged(std::move(routine), flag));
    Queue& q = TheQueue();
    // Both conditions are needed: a disabled pump starts nothing more, so waiting on the flag
    // alone could block forever.
    while (!flag->IsFinished() && !q.stopped.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void ExpansionPackMainThreadTask::Update() {
    Queue& q = TheQueue();
    for (;;) {
        std::optional<OrlaxEngine::Routine> next;
        {
            // The lock covers just the removal. Were it held during StartCoroutine, a routine
            // whose first step calls RunAsync would lock the same mutex twice on one thread.
            std::lock_guard lock(q.mutex);
            if (q.routines.empty()) return;
            next.emplace(std::move(q.routines.front()));
            q.routines.pop_front();
        }
        StartCoroutine(std::move(*next));
    }
}

void ExpansionPackMainThreadTask::OnEnable() {
    TheQueue().stopped = false;
}

void ExpansionPackMainThreadTask::OnDisable() {
    TheQueue().stopped = true;
}

}  // namespace Framework::FileSys
