#pragma once
// The vectorised 2-D inverse transform behind FourierCPU: radix-4 passes (one radix-2 pass first
// for an odd pass count) over strips held in a small buffer, rows gathered across several lines
// so both axes run the same column kernel. Built twice, SSE2 and AVX2, picked at run time; both
// do the same operations in the same order, so their results are bit-identical.
namespace OffLineFFT::detail {

struct FftPlan {
    int n = 0;
    int passes = 0;
    const int* bitReverse = nullptr;  // n entries
    // Per radix-4 stage of half-size h, for k in 0..h-1: w1, w2 and i·w2, each as
    // (re, re, −im, im), so a pair broadcast gives the lanes of a complex product.
    const float* twiddles = nullptr;
};

// An n × n field of elements of `chunk` floats (2: one complex value, 4: two interleaved ones);
// transforms every complex component from `in` to `out` through `tmp` (n·n·chunk floats).
// `out` may be `in`. Needs n ≥ 8.
using Fft2DFn = void (*)(const FftPlan&, const float* in, float* tmp, float* out, int chunk);

void Fft2DSse2(const FftPlan&, const float* in, float* tmp, float* out, int chunk);
void Fft2DAvx2(const FftPlan&, const float* in, float* tmp, float* out, int chunk);
bool HasAvx2();
// AVX2 where the CPU has it, SSE2 otherwise.
Fft2DFn BestFft2D();

}  // namespace OffLineFFT::detail
