#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning Routine that
// co_yields waits and co_awaits child routines:
//
//     Routine Component::Load() {
//         co_yield nullptr;                        // next frame
//         co_yield WaitForSeconds{0.5f};           // game time (stops under time scale 0)
//         co_yield WaitForSecondsRealtime{1.0f};   // real time
//         co_yield WaitUntil{[&] { return ready; }};
//         co_await Child();                        // runs to its end; we go on in that frame
//     }
//
// Started by Component::StartCoroutine, whose call runs the first step at once.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace OrlaxEngine {

class AsyncOperation;

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> predicate;
};

namespace detail {
struct TimeState;
enum class WaitKind : unsigned char { Ready, NextFrame, Seconds, Realtime, Until, Operation };
}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type {
        detail::WaitKind kind = detail::WaitKind::Ready;
        long long afterFrame = 0;  // never resume in the frame that set the wait
        double until = 0;
        std::function<bool()> predicate;
        std::shared_ptr<AsyncOperation> operation;
        promise_type* parent = nullptr;
        promise_type* child = nullptr;
        const detail::TimeState* time = nullptr;
        const bool* stopped = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always yield_value(std::nullptr_t);
        std::suspend_always yield_value(WaitForSeconds w);
        std::suspend_always yield_value(WaitForSecondsRealtime w);
        std::suspend_always yield_value(WaitUntil w);
        std::suspend_always yield_value(std::shared_ptr<AsyncOperation> op);  // until done

        bool Ready() const;

    private:
        void Wait(detail::WaitKind k);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    Handle handle() const { return m_handle; }

    struct Awaiter;
    // Runs the child's first step at once; the parent goes on when the child ends.
    Awaiter operator co_await() &&;

private:
    explicit Routine(Handle h) : m_handle(h) {}
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

struct Routine::Awaiter {
    Routine child;
    bool await_ready() const noexcept { return child.done(); }
    bool await_suspend(Handle parent);
    void await_resume();
};

inline Routine::Awaiter Routine::operator co_await() && {
    return Awaiter{std::move(*this)};
}

// Unity-style alias: the routine type scripts and framework code call an enumerator.
using IEnumerator = Routine;

}  // namespace OrlaxEngine
