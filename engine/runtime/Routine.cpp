/*
 * Records what a routine is waiting for and decides when that wait is over. Each co_yield stores a
 * wait kind and its condition in the promise and suspends; the scheduler later asks Ready() before
 * resuming. A co_await links child and parent promises, so the innermost routine can be found from
 * the outermost.
 */
#include "engine/runtime/Routine.h"

#include "engine/detail/TimeState.h"
#include "engine/runtime/AsyncOperation.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/RoutineScheduler.h"

namespace OrlaxEngine {

void Routine::promise_type::Wait(detail::WaitKind k) {
    kind = k;
    afterFrame = time ? time->frameCount : 0;
}

std::suspend_always Routine::promise_type::yield_value(std::nullptr_t) {
    Wait(detail::WaitKind::NextFrame);
    return {};
}

std::suspend_always Routine::promise_type::yield_value(WaitForSeconds w) {
    Wait(detail::WaitKind::Seconds);
    // A deadline, not a countdown: 0.5 s requested at game time 2.0 ends in the first later frame
    // whose time is at least 2.5.
    until = (time ? time->time : 0.0) + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::yield_value(WaitForSecondsRealtime w) {
    Wait(detail::WaitKind::Realtime);
    until = (time ? time->RealtimeSinceStartup() : 0.0) + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::yield_value(WaitUntil w) {
    Wait(detail::WaitKind::Until);
    predicate = std::move(w.predicate);
    return {};
}

std::suspend_always Routine::promise_type::yield_value(std::shared_ptr<AsyncOperation> op) {
    Wait(detail::WaitKind::Operation);
    operation = std::move(op);
    return {};
}

bool Routine::promise_type::Ready() const {
    using detail::WaitKind;
    if (kind == WaitKind::Ready) return true;
    // Even a zero-second wait set in frame 10 is not over before frame 11. Without a time state no
    // wait ends.
    if (!time || time->frameCount <= afterFrame) return false;
    switch (kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return time->time >= until;
        case WaitKind::Realtime:
            return time->RealtimeSinceStartup() >= until;
        case WaitKind::Until:
            return !predicate || predicate();
        case WaitKind::Operation:
            return !operation || operation->isDone();
        case WaitKind::Ready:
            break;
    }
    return true;
}

// Returning false lets the parent continue without suspending, which happens when the child
// finished in its first step. The child takes over the parent's clock and stop flag before it
// runs, since its own waits and children need them.
bool Routine::Awaiter::await_suspend(Handle parent) {
    auto& pp = parent.promise();
    auto& cp = child.m_handle.promise();
    cp.parent = &pp;
    cp.time = pp.time;
    cp.stopped = pp.stopped;
    pp.child = &cp;
    child.m_handle.resume();
    if (pp.stopped && *pp.stopped) return true;  // the scheduler tears the chain down
    if (child.m_handle.done()) {
        pp.child = nullptr;
        return false;
    }
    return true;
}

void Routine::Awaiter::await_resume() {
    // A child's exception surfaces at the parent's co_await. The handle is empty when an empty
    // Routine was awaited.
    if (child.m_handle && child.m_handle.promise().error)
        std::rethrow_exception(child.m_handle.promise().error);
}

bool Coroutine::IsRunning() const {
    auto e = m_entry.lock();
    return e && !e->stopped && !e->finished;
}

}  // namespace OrlaxEngine
