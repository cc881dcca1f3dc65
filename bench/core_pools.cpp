// Pooled notification create -> dispatch -> release and tuple create -> close: allocations per
// cycle after warm-up (counted by the replaced global operator new below) and cycles per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/events/FrameworkNotis.h"
#include "core/events/NotiCenter.h"
#include "core/reflection/CTuple.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// All out of line, so the compiler does not pair an inlined malloc() or free() and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // Only the total matters and no other data is ordered by it, so relaxed is enough.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    // Goes through the scalar form, so an array allocation is counted once.
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
// The size is not needed, as free() finds the block from the pointer alone; every form here must
// match the malloc() above.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using Framework::Noti::FrameworkNotis;
using Framework::Noti::INotification;
using Framework::Noti::NotiCenter;
using Framework::Noti::NotiListener;
using Framework::Utils::NonOrlax::CTuple;

struct Vec2 {
    float x, y;
};

struct TouchListener {
    long long sum = 0;
    // The cast is unchecked: whatever is dispatched to this listener must carry exactly <int,
    // Vec2>, as both dispatches below do.
    void On(INotification& n) { sum += static_cast<Framework::Noti::Notification<int, Vec2>&>(n).data1; }
};

// A figure of zero means nothing only if the counter sees allocations at all.
bool CounterWorks() {
    const long long before = g_allocations.load();
    int* p = new int(1);
    // Lets the pointer escape, since a compiler may otherwise drop a new and delete pair and leave
    // the count unchanged.
    benchmark::DoNotOptimize(p);
    delete p;
    return g_allocations.load() > before;
}

// The caller passes a finished difference, so the allocation made by CounterWorks() is not part of
// the figure. For example, 500 allocations over 1000 iterations give 0.5 per cycle.
void Report(benchmark::State& state, long long allocations) {
    if (!CounterWorks()) state.SkipWithError("operator new is not counted");
    state.counters["allocs_per_cycle"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["cycles_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PooledNotificationCycle(benchmark::State& state) {
    TouchListener first, second;
    const NotiListener a = Framework::MakeHandler<&TouchListener::On>(&first);
    const NotiListener b = Framework::MakeHandler<&TouchListener::On>(&second);
    NotiCenter::AddStaticListener(FrameworkNotis::SCREEN_TOUCH_DOWN, a);
    NotiCenter::AddStaticListener(FrameworkNotis::SCREEN_TOUCH_DOWN, b);
    // Runs before the counter is read, so that what the first use allocates stays out of the
    // figure.
    NotiCenter::DispatchStatic<int, Vec2>(FrameworkNotis::SCREEN_TOUCH_DOWN, 0, Vec2{0, 0}, true);  // warm-up

    const long long before = g_allocations.load();
    int i = 0;
    for (auto _ : state)
        NotiCenter::DispatchStatic<int, Vec2>(FrameworkNotis::SCREEN_TOUCH_DOWN, ++i, Vec2{1, 2}, true);
    Report(state, g_allocations.load() - before);
    // Uses both sums, so the listeners' work cannot be discarded as unused.
    benchmark::DoNotOptimize(first.sum + second.sum);
    // The listeners are registered statically but point to locals of this function, which the
    // library may call several times; both must be removed before it returns.
    NotiCenter::RemoveStaticListener(FrameworkNotis::SCREEN_TOUCH_DOWN, a);
    NotiCenter::RemoveStaticListener(FrameworkNotis::SCREEN_TOUCH_DOWN, b);
}
BENCHMARK(BM_PooledNotificationCycle);

void BM_PooledTupleCycle(benchmark::State& state) {
    using Params = CTuple<std::string, bool>;
    Params::Create("GAME", false)->Close();  // warm-up

    const long long before = g_allocations.load();
    for (auto _ : state) {
        // The text is short enough for the usual in-place buffer of std::string; a longer one
        // could add an allocation to each cycle and hide what the pool does.
        auto params = Params::Create("INITIALIZE", true);
        benchmark::DoNotOptimize(params->t2);
        // Ends the cycle, so the tuple is read before this call and not after it.
        params->Close();
    }
    Report(state, g_allocations.load() - before);
}
BENCHMARK(BM_PooledTupleCycle);

}  // namespace

BENCHMARK_MAIN();
