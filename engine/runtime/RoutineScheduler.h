#pragma once
#include <memory>
#include <vector>

#include "engine/detail/TimeState.h"
#include "engine/runtime/Routine.h"

namespace OrlaxEngine {
class Component;
}

namespace OrlaxEngine::detail {

enum class RoutineKind { All, Routines, Invokes };

struct RoutineEntry {
    Routine routine;
    Component* owner = nullptr;
    bool isInvoke = false;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

// Runs routines in the order they were started, once per frame after Update.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : m_time(time) {}
    ~RoutineScheduler();

    // Runs the first step inside this call. The entry is kept only if the routine goes on.
    std::shared_ptr<RoutineEntry> Start(Routine routine, Component* owner, bool isInvoke);
    void Stop(RoutineEntry& entry);
    void StopOwnedBy(const Component* owner, RoutineKind kind);
    void Tick();
    void Clear();
    std::size_t Count() const { return m_entries.size(); }

private:
    void Advance(RoutineEntry& entry, bool firstStep);
    void Finish(RoutineEntry& entry);

    const TimeState& m_time;
    std::vector<std::shared_ptr<RoutineEntry>> m_entries;
    bool m_dirty = false;
};

}  // namespace OrlaxEngine::detail
