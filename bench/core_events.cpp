// GameEventManager::SendEvent from 4 threads at once, then one Tick drains everything: events per
// second over the whole send-and-dispatch cycle.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "core/events/GameEventManager.h"

namespace {

void BM_SendEventFourThreadsOneTick(benchmark::State& state) {
    constexpr int kThreads = 4;
    const int perThread = static_cast<int>(state.range(0));
    GameEventManager& events = GameEventManager::Instance();
    // A plain counter is enough, because the handler runs inside Tick on this thread and not on
    // the senders.
    long long received = 0;
    // args[1] is the sender's loop index, never negative, so each event adds exactly one.
    GameEventHandler count(
        [&received](const Framework::ValueArray& args) { received += args[1].AsInt() >= 0; });
    events.RegisterEvent("CALLBACK_QUARY_LOGIN_SERVER", count);

    for (auto _ : state) {
        std::vector<std::thread> senders;
        for (int t = 0; t < kThreads; ++t)
            senders.emplace_back([&events, t, perThread] {
                for (int i = 0; i < perThread; ++i) events.SendEvent("CALLBACK_QUARY_LOGIN_SERVER", {t, i});
            });
        // All senders must be done before Tick, or late events would miss this cycle's single
        // drain.
        for (auto& s : senders) s.join();
        events.Tick();
    }
    // With 10000 per thread, each iteration must deliver 4 x 10000 = 40000 events.
    if (received != static_cast<long long>(state.iterations()) * kThreads * perThread)
        state.SkipWithError("events were lost");
    state.counters["events_per_s"] =
        benchmark::Counter(static_cast<double>(received), benchmark::Counter::kIsRate);
    // The manager outlives this function, while the handler refers to the local counter.
    events.RemoveEvent("CALLBACK_QUARY_LOGIN_SERVER", count);
}
BENCHMARK(BM_SendEventFourThreadsOneTick)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
