/*
 * Builds the tables of a power-of-two FFT once, in the constructor, then runs 2-D transforms over
 * buffers that the caller owns. Both public overloads go to Vectorised, which hands grids of 8 and
 * more to the kernel and smaller ones to Scalar. The parity of startIdx picks the rows: 0 reads
 * the input from row 1 and writes row 0 first. Transforms leave the tables unchanged but overwrite
 * both rows of each field.
 */
#include "graphics/FourierCPU.h"

#include <cmath>

#include "engine/runtime/Debug.h"
#include "graphics/detail/FftKernel.h"

namespace OffLineFFT {
namespace {
// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 12 & 11 is 8.
bool IsPow2(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}
// 12 gives 16; zero and negative sizes give 1. The second bound stops the shift before it
// overflows.
int NextPow2(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}
// An exact integer log2; the natural-log quotient truncates one short in double precision.
int Log2(int n) {
    int p = 0;
    while ((1 << (p + 1)) <= n) ++p;
    return p;
}
}  // namespace

FourierCPU::FourierCPU(int size) {
    if (!IsPow2(size)) {
        OrlaxEngine::Debug::Log("Fourier grid size must be pow2 number, changing to nearest pow2 number");
        size = NextPow2(size);
    }
    m_size = size;
    m_fsize = static_cast<float>(size);
    // The size and the pass count come first: the table and BitReverse below both read them.
    m_passes = Log2(size);
    ComputeButterflyLookupTable();
    m_bitReverse.resize(static_cast<std::size_t>(m_size));
    for (int i = 0; i < m_size; ++i) m_bitReverse[static_cast<std::size_t>(i)] = BitReverse(i);
    // Twiddles in double, rounded once: the radix-4 stages would otherwise compound the float
    // angle's error.
    for (int h = m_passes & 1 ? 2 : 1; h < m_size; h *= 4)
        for (int k = 0; k < h; ++k) {
            // Each radix-4 stage merges two radix-2 passes, so it needs the angle of both. The
            // third factor is the second times i. An odd pass count starts at h = 2, leaving one
            // radix-2 pass over: size 8 has only h = 2, size 16 has h = 1 and 4.
            const double a1 = 2 * M_PI * k / (2.0 * h), a2 = 2 * M_PI * k / (4.0 * h);
            const float w[3][2] = {{static_cast<float>(std::cos(a1)), static_cast<float>(std::sin(a1))},
                                   {static_cast<float>(std::cos(a2)), static_cast<float>(std::sin(a2))},
                                   {static_cast<float>(-std::sin(a2)), static_cast<float>(std::cos(a2))}};
            // Stored as (c, c, -s, s), so a complex product is the first pair times (x, y) plus
            // the second pair times (y, x).
            for (const auto& c : w) m_twiddles.insert(m_twiddles.end(), {c[0], c[0], -c[1], c[1]});
        }
}

// Reverses the lowest m_passes bits: with 3 passes, 3 (011) becomes 6 (110).
int FourierCPU::BitReverse(int i) const {
    int out = 0;
    for (int b = 0; b < m_passes; ++b) {
        out = (out << 1) | (i & 1);
        i >>= 1;
    }
    return out;
}

void FourierCPU::ComputeButterflyLookupTable() {
    m_butterflyLookupTable.assign(static_cast<std::size_t>(m_size) * static_cast<std::size_t>(m_passes) * 4,
                                  0.0f);
    for (int p = 0; p < m_passes; ++p) {
        const int blocks = 1 << (m_passes - 1 - p);
        const int half = 1 << p;
        for (int b = 0; b < blocks; ++b)
            for (int k = 0; k < half; ++k) {
                // Block b pairs outputs half apart: for size 8, p = 1, b = 1, k = 1 they are 5 and
                // 7, with an angle of a quarter turn. Only the first pass reads in bit-reversed
                // order, which lets later passes read in place.
                const int i1 = 2 * half * b + k, i2 = 2 * half * b + half + k;
                const int j1 = p == 0 ? BitReverse(i1) : i1, j2 = p == 0 ? BitReverse(i2) : i2;
                const float angle = 2.0f * 3.14159265f * static_cast<float>(k * blocks) / m_fsize;
                const float cr = std::cos(angle), ci = std::sin(angle);
                float* e1 = &m_butterflyLookupTable[static_cast<std::size_t>((p * m_size + i1) * 4)];
                float* e2 = &m_butterflyLookupTable[static_cast<std::size_t>((p * m_size + i2) * 4)];
                e1[0] = static_cast<float>(j1), e1[1] = static_cast<float>(j2), e1[2] = cr, e1[3] = ci;
                // The partner reads the same two inputs with the negated twiddle, giving a - w·b
                // where the first gives a + w·b.
                e2[0] = static_cast<float>(j1), e2[1] = static_cast<float>(j2), e2[2] = -cr, e2[3] = -ci;
            }
    }
}

template <class... Fields>
int FourierCPU::Scalar(int startIdx, Fields&... data) const {
    const int n = m_size;
    int written = 0;
    // Rows first, then columns: the same passes with the index stride swapped.
    for (int stage = 0; stage < 2; ++stage)
        for (int p = 0; p < m_passes; ++p) {
            // The rows swap roles on every pass because startIdx grows by one. It must not be
            // negative, or the remainder would index outside the pair.
            const int w = startIdx % 2, r = (startIdx + 1) % 2;
            const float* table = &m_butterflyLookupTable[static_cast<std::size_t>(p * n * 4)];
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const float* e = table + 4 * (stage == 0 ? x : y);
                    const Vector2 tw{e[2], e[3]};
                    const int j1 = static_cast<int>(e[0]), j2 = static_cast<int>(e[1]);
                    const auto out = static_cast<std::size_t>(x + y * n);
                    const auto a = static_cast<std::size_t>(stage == 0 ? j1 + y * n : x + j1 * n);
                    const auto b = static_cast<std::size_t>(stage == 0 ? j2 + y * n : x + j2 * n);
                    ((data[w][out] = FFT(tw, data[r][a], data[r][b])), ...);
                }
            written = w;
            ++startIdx;
        }
    return written;
}

// The plan borrows the tables, so it must not outlive this object.
detail::FftPlan FourierCPU::Plan() const {
    return {m_size, m_passes, m_bitReverse.data(), m_twiddles.data()};
}

namespace {
template <class T>
void Run(const detail::FftPlan& plan, detail::Fft2DFn fft, PingPong<T>& data, int r, int w) {
    // A Vector2 is passed as 2 floats, one complex number, and a Vector4 as 4, two of them. The
    // input row is also the destination.
    auto* in = reinterpret_cast<float*>(data[r].data());
    fft(plan, in, reinterpret_cast<float*>(data[w].data()), in, static_cast<int>(sizeof(T) / sizeof(float)));
}
}  // namespace

template <class... Fields>
int FourierCPU::Vectorised(int startIdx, Fields&... data) const {
    if (m_size < 8) return Scalar(startIdx, data...);
    // An even number of passes ends in the row read first; the other row is scratch.
    const int r = (startIdx + 1) % 2, w = startIdx % 2;
    const detail::FftPlan plan = Plan();
    const detail::Fft2DFn fft = detail::BestFft2D();
    (Run(plan, fft, data, r, w), ...);
    return r;
}

int FourierCPU::PeformFFT(int startIdx, PingPong<Vector2>& data0, PingPong<Vector4>& data1,
                          PingPong<Vector4>& data2) const {
    return Vectorised(startIdx, data0, data1, data2);
}

int FourierCPU::PeformFFT(int startIdx, PingPong<Vector2>& data0, PingPong<Vector4>& data1) const {
    return Vectorised(startIdx, data0, data1);
}

}  // namespace OffLineFFT
