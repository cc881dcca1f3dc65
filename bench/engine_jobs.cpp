// Cost of the job system per scheduled batch: a parallel-for over 65,536 floats cut into
// batches, on a pool without workers (pure overhead, the completing thread runs every batch)
// and with three, against the same work as a plain loop (the anchor).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/jobs/JobSystem.h"
#include "engine/jobs/NativeArray.h"

using namespace OrlaxEngine;

namespace {

constexpr int kLength = 1 << 16;

// The work of one batch, the same code for the jobs and the anchor.
[[gnu::noinline]] void Work(const float* __restrict src, float* __restrict dst, int start, int count) {
    for (int i = start; i < start + count; ++i) dst[i] = src[i] * 2.0f + 1.0f;
}

void BM_ParallelFor(benchmark::State& state) {
    JobSystem jobs(static_cast<int>(state.range(0)));
    const int batch = static_cast<int>(state.range(1));
    NativeArray<float> in(kLength), out(kLength);
    for (int i = 0; i < kLength; ++i) in[i] = static_cast<float>(i);
    float* src = in.AsSpan().data();
    float* dst = out.AsSpan().data();
    for (auto _ : state) {
        JobHandle h = jobs.ScheduleBatches(
            kLength, batch, [src, dst](int start, int count) { Work(src, dst, start, count); });
        jobs.ScheduleBatchedJobs();
        h.Complete();
        benchmark::DoNotOptimize(dst[kLength - 1]);
    }
    state.counters["batches"] = (kLength + batch - 1) / batch;
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(BM_ParallelFor)->ArgsProduct({{0, 3}, {64, 1024, 16384, 65536}})->UseRealTime();

void BM_AnchorPlainLoop(benchmark::State& state) {
    std::vector<float> in(kLength), out(kLength);
    for (int i = 0; i < kLength; ++i) in[i] = static_cast<float>(i);
    for (auto _ : state) {
        Work(in.data(), out.data(), 0, kLength);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(BM_AnchorPlainLoop)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
