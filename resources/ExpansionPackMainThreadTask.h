#pragma once
// Runs on the main thread work queued from any thread: each frame the pump component takes the
// queued routines off one at a time and starts them (their first step runs at once). The queue
// is process-wide; the pump lives on the scene object "ExpansionPackMainThreadTask".
#include <atomic>
#include <functional>
#include <string_view>

#include "engine/objects/Component.h"
#include "engine/runtime/Routine.h"

namespace Framework::FileSys {

class ExpansionPackMainThreadTask : public OrlaxEngine::Component {
public:
    static constexpr std::string_view OBJECT_NAME = "ExpansionPackMainThreadTask";

    // Set once when a waited-for routine has ended; read by the waiting thread.
    class FinishFlag {
    public:
        void Finish() { m_isFinished.store(1); }
        bool IsFinished() const { return m_isFinished.load() == 1; }

    private:
        std::atomic<int> m_isFinished{0};
    };

    // Main thread: makes the pump object (kept across scene loads) when there is none.
    static void Init();

    // Any thread.
    static void RunAsync(std::function<void()> action);
    static void RunAsync(OrlaxEngine::Routine routine);
    // Any thread but the main one (which runs the queue): queues the work and blocks until it
    // has ended, normally or by a failure, or the pump is disabled. Looks every 20 ms.
    static void RunUntilFinish(std::function<void()> action);
    static void RunUntilFinish(OrlaxEngine::Routine routine);

protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Framework::FileSys
