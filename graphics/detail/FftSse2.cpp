/*
 * Supplies the four-float vector primitives that the kernel text included further down is compiled
 * against, and chooses between the two builds at run time. The primitives sit in an unnamed
 * namespace ahead of that include, so this build's V, Load or Gather cannot clash with the AVX2
 * ones at link time.
 */
#include <emmintrin.h>

#include <cstddef>

#include "graphics/detail/FftKernel.h"

namespace {
using V = __m128;
constexpr int kLanes = 4;
inline V Load(const float* p) {
    return _mm_loadu_ps(p);
}
inline void Store(float* p, V v) {
    _mm_storeu_ps(p, v);
}
inline V Add(V a, V b) {
    return _mm_add_ps(a, b);
}
inline V Sub(V a, V b) {
    return _mm_sub_ps(a, b);
}
inline V Mul(V a, V b) {
    return _mm_mul_ps(a, b);
}
inline V Set1(float x) {
    return _mm_set1_ps(x);
}
inline V Swap(V v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1));
}
// Two floats repeated across the vector.
inline V Pair(const float* p) {
    return _mm_castpd_ps(_mm_load1_pd(reinterpret_cast<const double*>(p)));
}
// With four-float elements one vector holds a single element, so line goes unused; with two-float
// elements it holds one from each of two lines.
template <int chunk>
inline V Gather(const float* p, std::ptrdiff_t line) {
    if constexpr (chunk == 4) {
        return _mm_loadu_ps(p);
    } else {
        const V lo = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p)));
        return _mm_loadh_pi(lo, reinterpret_cast<const __m64*>(p + line));
    }
}
template <int chunk>
inline void Scatter(float* p, std::ptrdiff_t line, V v) {
    if constexpr (chunk == 4) {
        _mm_storeu_ps(p, v);
    } else {
        _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
        _mm_storeh_pi(reinterpret_cast<__m64*>(p + line), v);
    }
}
}  // namespace

#include "graphics/detail/FftKernel.inl"

namespace OffLineFFT::detail {

void Fft2DSse2(const FftPlan& plan, const float* in, float* tmp, float* out, int chunk) {
    Transform(plan, in, tmp, out, chunk);
}

// The CPU is asked once, on the first call, and the static keeps the answer.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

Fft2DFn BestFft2D() {
    return HasAvx2() ? Fft2DAvx2 : Fft2DSse2;
}

}  // namespace OffLineFFT::detail
