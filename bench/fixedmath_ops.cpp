// Hot operations of the fixed-point library beside the float operations they replace.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "fixedmath/FRandom.h"
#include "fixedmath/FixedMath.h"

using namespace FIXEDMATH;

namespace {

// Each benchmark fills its input arrays or seeds its generator before timing, then hands Run a
// function that performs one operation for index k. They come in pairs, fixed-point first and
// float second, over matching ranges; for FInt the integers span 1000 times the float range. Seeds
// match within a pair but the distributions differ, so the inputs are alike in spread, not equal
// value by value. The count must stay a power of two because Run wraps its index with a mask.
constexpr std::size_t kCount = 4096;

template <class T>
std::vector<T> Values(T lo, T hi, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<T> v(kCount);
    for (auto& x : v) {
        // The standard has separate distributions for integers and reals, so the type picks one at
        // compile time. Integer draws can include hi.
        if constexpr (std::is_integral_v<T>)
            x = std::uniform_int_distribution<T>(lo, hi)(rng);
        else
            x = std::uniform_real_distribution<T>(lo, hi)(rng);
    }
    return v;
}

template <class Fn>
void Run(benchmark::State& state, Fn fn) {
    std::size_t k = 0;
    for (auto _ : state) {
        // Marks the result as used, or the compiler could remove the whole operation.
        benchmark::DoNotOptimize(fn(k));
        // Wraps without a division: 4095 + 1 = 4096, and 4096 & 4095 is 0.
        k = (k + 1) & (kCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FIntMulDiv(benchmark::State& state) {
    // The divisors start at 1, so no division by zero occurs.
    const auto a = Values<int64_t>(-2000000, 2000000, 1), b = Values<int64_t>(-5000, 5000, 2),
               c = Values<int64_t>(1, 5000, 3);
    Run(state, [&](std::size_t k) { return (FInt(a[k]) * FInt(b[k]) / FInt(c[k])).i; });
}
void BM_FloatMulDiv(benchmark::State& state) {
    const auto a = Values<float>(-2000, 2000, 1), b = Values<float>(-5, 5, 2),
               c = Values<float>(0.001f, 5, 3);
    Run(state, [&](std::size_t k) { return a[k] * b[k] / c[k]; });
}

void BM_FixedSqrt(benchmark::State& state) {
    const auto a = Values<int64_t>(0, int64_t{1} << 50, 4);
    Run(state, [&](std::size_t k) { return FixedMath::Sqrt(a[k]); });
}
void BM_FloatSqrt(benchmark::State& state) {
    const auto a = Values<float>(0, 1e15f, 4);
    Run(state, [&](std::size_t k) { return std::sqrt(a[k]); });
}

void BM_FixedSinLookup(benchmark::State& state) {
    const auto a = Values<int64_t>(-100000, 100000, 5);
    // The angle is passed as a fraction over 10000, so -100000 to 100000 covers the float
    // version's -10 to 10.
    Run(state, [&](std::size_t k) { return FixedMath::sin(a[k], 10000).nom; });
}
void BM_FloatSin(benchmark::State& state) {
    const auto a = Values<float>(-10, 10, 5);
    Run(state, [&](std::size_t k) { return std::sin(a[k]); });
}

void BM_FixedAtan2Lookup(benchmark::State& state) {
    // Separate seeds keep y and x from being the same sequence, and the signed ranges cover all
    // four quadrants.
    const auto y = Values<int32_t>(-100000, 100000, 6), x = Values<int32_t>(-100000, 100000, 7);
    Run(state, [&](std::size_t k) { return FixedMath::atan2(y[k], x[k]).nom; });
}
void BM_FloatAtan2(benchmark::State& state) {
    const auto y = Values<float>(-100, 100, 6), x = Values<float>(-100, 100, 7);
    Run(state, [&](std::size_t k) { return std::atan2(y[k], x[k]); });
}

void BM_FRandomRange(benchmark::State& state) {
    FRandom r;
    r.Seed(5489);
    // The upper bound runs from 10 to 4105 as k cycles, so the range is never empty and changes on
    // each call.
    Run(state, [&](std::size_t k) { return r.Range(0, static_cast<int32_t>(k) + 10); });
}
void BM_FloatRandomRange(benchmark::State& state) {
    std::mt19937 r(5489);
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    // Scales a draw from 0 to 1 by the same k + 10 as the fixed-point version.
    Run(state, [&](std::size_t k) { return dist(r) * static_cast<float>(k + 10); });
}

}  // namespace

BENCHMARK(BM_FIntMulDiv);
BENCHMARK(BM_FloatMulDiv);
BENCHMARK(BM_FixedSqrt);
BENCHMARK(BM_FloatSqrt);
BENCHMARK(BM_FixedSinLookup);
BENCHMARK(BM_FloatSin);
BENCHMARK(BM_FixedAtan2Lookup);
BENCHMARK(BM_FloatAtan2);
BENCHMARK(BM_FRandomRange);
BENCHMARK(BM_FloatRandomRange);

BENCHMARK_MAIN();
