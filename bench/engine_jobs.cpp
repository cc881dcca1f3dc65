// Cost of the job system per scheduled batch: a parallel-for over 65,536 floats cut into
// batches, on a pool without workers (pure overhead, the completing thread runs every batch)
// and with three, against the same work as a plain loop on one thread (the anchor).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/jobs/JobSystem.h"
#include "engine/jobs/NativeArray.h"
#include "support/CountingNew.h"
#include "support/RatioReporter.h"

using namespace OrlaxEngine;

namespace {

constexpr int kLength = 1 << 16;

// The work of one batch, the same machine code for the jobs and the anchor: noipa keeps the
// compiler from cloning a copy for the anchor's constant range, whose loop then lands at
// another code alignment and ran at half the speed for that alone.
[[gnu::noipa]] void Work(const float* __restrict src, float* __restrict dst, int start, int count) {
    for (int i = start; i < start + count; ++i) dst[i] = src[i] * 2.0f + 1.0f;
}

bool SameAsOneLoop(const float* src, const float* dst) {
    std::vector<float> want(kLength);
    Work(src, want.data(), 0, kLength);
    for (int i = 0; i < kLength; ++i)
        if (want[static_cast<std::size_t>(i)] != dst[i]) return false;
    return true;
}

void BM_ParallelFor(benchmark::State& state) {
    JobSystem jobs(static_cast<int>(state.range(0)));
    const int batch = static_cast<int>(state.range(1));
    NativeArray<float> in(kLength), out(kLength);
    for (int i = 0; i < kLength; ++i) in[i] = static_cast<float>(i);
    float* src = in.AsSpan().data();
    float* dst = out.AsSpan().data();
    const long long allocationsBefore = BenchSupport::Allocations();
    for (auto _ : state) {
        JobHandle h = jobs.ScheduleBatches(
            kLength, batch, [src, dst](int start, int count) { Work(src, dst, start, count); });
        jobs.ScheduleBatchedJobs();
        h.Complete();
        benchmark::DoNotOptimize(dst[kLength - 1]);
    }
    const long long allocations = BenchSupport::Allocations() - allocationsBefore;
    if (!SameAsOneLoop(src, dst)) state.SkipWithError("the jobs' output differs from the plain loop's");
    state.counters["batches"] = (kLength + batch - 1) / batch;
    state.counters["allocs_per_schedule"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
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

int main(int argc, char** argv) {
    std::vector<BenchSupport::RatioReporter::Pair> pairs;
    for (const char* run :
         {"BM_ParallelFor/0/64", "BM_ParallelFor/0/1024", "BM_ParallelFor/0/16384", "BM_ParallelFor/0/65536",
          "BM_ParallelFor/3/64", "BM_ParallelFor/3/1024", "BM_ParallelFor/3/16384", "BM_ParallelFor/3/65536"})
        pairs.push_back({run, "BM_AnchorPlainLoop", "items_per_second"});
    return BenchSupport::RunWithRatios(argc, argv, pairs);
}
