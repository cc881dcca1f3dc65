// One evaluation of the offline ocean's wave field (spectrum products, three 2-D FFTs of
// height, slope and displacement, the vertex pass) against FFTW doing the same five complex
// N × N inverse transforms; and the worker round trip from queue to done.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <atomic>
#include <map>
#include <memory>

#include "engine/jobs/JobSystem.h"
#include "graphics/OffLineOcean.h"
#include "support/RatioReporter.h"

namespace {

OffLineFFT::OffLineOcean& OceanOf(int n) {
    static std::map<int, std::unique_ptr<OffLineFFT::OffLineOcean>> made;
    auto& o = made[n];
    if (!o) {
        o = std::make_unique<OffLineFFT::OffLineOcean>();
        o->N = n;
        o->m_length = static_cast<float>(n);
        o->Init();
    }
    return *o;
}

void BM_Evaluate_Ocean(benchmark::State& state) {
    auto& o = OceanOf(static_cast<int>(state.range(0)));
    float t = 0;
    for (auto _ : state) {
        o.Tick(t += 0.016f);
        benchmark::DoNotOptimize(o.m_vertices.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The anchor: FFTW's single-precision 2-D inverse transform, once for each of the five complex
// fields an evaluation transforms.
void BM_Evaluate_Fftw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fftwf_complex* in = fftwf_alloc_complex(static_cast<std::size_t>(n * n));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<std::size_t>(n * n));
    fftwf_plan plan = fftwf_plan_dft_2d(n, n, in, out, FFTW_BACKWARD, FFTW_MEASURE);
    for (int i = 0; i < n * n; ++i)
        in[i][0] = static_cast<float>(i % 7), in[i][1] = static_cast<float>(i % 5);
    for (auto _ : state) {
        for (int k = 0; k < 5; ++k) fftwf_execute(plan);
        benchmark::DoNotOptimize(out[0][0]);
    }
    state.SetItemsProcessed(state.iterations());
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

void BM_WorkerRoundTrip(benchmark::State& state) {
    auto& o = OceanOf(64);
    std::atomic<bool> done{true};
    float t = 0;
    for (auto _ : state) {
        done.store(false, std::memory_order_release);
        OrlaxEngine::JobSystem::Default().QueueWorkItem([&] {
            o.Tick(t += 0.016f);
            done.store(true, std::memory_order_release);
            done.notify_one();
        });
        while (!done.load(std::memory_order_acquire)) done.wait(false, std::memory_order_acquire);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_Evaluate_Ocean)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Evaluate_Fftw)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerRoundTrip)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(argc, argv,
                                       {{"BM_Evaluate_Ocean", "BM_Evaluate_Fftw", "items_per_second"}});
}
