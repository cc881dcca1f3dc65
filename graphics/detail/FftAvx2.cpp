// Compiled with -mavx2 (see the module's CMakeLists); called only where the CPU has AVX2.
#include <immintrin.h>

#include <cstddef>

#include "graphics/detail/FftKernel.h"

namespace {
using V = __m256;
constexpr int kLanes = 8;
inline V Load(const float* p) {
    return _mm256_loadu_ps(p);
}
inline void Store(float* p, V v) {
    _mm256_storeu_ps(p, v);
}
inline V Add(V a, V b) {
    return _mm256_add_ps(a, b);
}
inline V Sub(V a, V b) {
    return _mm256_sub_ps(a, b);
}
inline V Mul(V a, V b) {
    return _mm256_mul_ps(a, b);
}
inline V Set1(float x) {
    return _mm256_set1_ps(x);
}
// Swaps the neighbours within each pair of floats, (a, b, c, d) to (b, a, d, c), in both 128-bit
// halves alike, since the permute never crosses between halves.
inline V Swap(V v) {
    return _mm256_permute_ps(v, _MM_SHUFFLE(2, 3, 0, 1));
}
// Two floats repeated across the vector.
inline V Pair(const float* p) {
    // The pair moves as one 64-bit unit; the double type only names the width, and no arithmetic
    // is done on it.
    return _mm256_castpd_ps(_mm256_broadcast_sd(reinterpret_cast<const double*>(p)));
}
// Fills the low half from p and the high half from p + line, reading exactly two floats at each
// place.
inline __m128 Pair(const float* p, std::ptrdiff_t line) {
    const __m128 lo = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p)));
    return _mm_loadh_pi(lo, reinterpret_cast<const __m64*>(p + line));
}
inline void StorePair(float* p, std::ptrdiff_t line, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p + line), v);
}
// Packs the same column of consecutive lines into one vector: two lines of four floats, or four
// lines of two. The line distance counts floats, not bytes or elements.
template <int chunk>
inline V Gather(const float* p, std::ptrdiff_t line) {
    if constexpr (chunk == 4)
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + line), 1);
    else
        return _mm256_insertf128_ps(_mm256_castps128_ps256(Pair(p, line)), Pair(p + 2 * line, line), 1);
}
// Exact inverse of Gather: with the same chunk and line, each float returns to the address it was
// read from.
template <int chunk>
inline void Scatter(float* p, std::ptrdiff_t line, V v) {
    const __m128 lo = _mm256_castps256_ps128(v), hi = _mm256_extractf128_ps(v, 1);
    if constexpr (chunk == 4) {
        _mm_storeu_ps(p, lo);
        _mm_storeu_ps(p + line, hi);
    } else {
        StorePair(p, line, lo);
        StorePair(p + 2 * line, line, hi);
    }
}
}  // namespace

#include "graphics/detail/FftKernel.inl"

namespace OffLineFFT::detail {

void Fft2DAvx2(const FftPlan& plan, const float* in, float* tmp, float* out, int chunk) {
    Transform(plan, in, tmp, out, chunk);
}

}  // namespace OffLineFFT::detail
