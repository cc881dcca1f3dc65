#include "graphics/FourierCPU.h"

#include <cmath>

#include "engine/runtime/Debug.h"

namespace OffLineFFT {
namespace {
bool IsPow2(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}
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
    m_passes = Log2(size);
    ComputeButterflyLookupTable();
}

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
                const int i1 = 2 * half * b + k, i2 = 2 * half * b + half + k;
                const int j1 = p == 0 ? BitReverse(i1) : i1, j2 = p == 0 ? BitReverse(i2) : i2;
                const float angle = 2.0f * 3.14159265f * static_cast<float>(k * blocks) / m_fsize;
                const float cr = std::cos(angle), ci = std::sin(angle);
                float* e1 = &m_butterflyLookupTable[static_cast<std::size_t>((p * m_size + i1) * 4)];
                float* e2 = &m_butterflyLookupTable[static_cast<std::size_t>((p * m_size + i2) * 4)];
                e1[0] = static_cast<float>(j1), e1[1] = static_cast<float>(j2), e1[2] = cr, e1[3] = ci;
                e2[0] = static_cast<float>(j1), e2[1] = static_cast<float>(j2), e2[2] = -cr, e2[3] = -ci;
            }
    }
}

int FourierCPU::PeformFFT(int startIdx, PingPong<Vector2>& data0, PingPong<Vector4>& data1,
                          PingPong<Vector4>& data2) const {
    const int n = m_size;
    int written = 0;
    // Rows first, then columns: the same passes with the index stride swapped. Every output is
    // a function of the row read alone, so the loops run in memory order.
    for (int stage = 0; stage < 2; ++stage)
        for (int p = 0; p < m_passes; ++p) {
            const int w = startIdx % 2, r = (startIdx + 1) % 2;
            const float* table = &m_butterflyLookupTable[static_cast<std::size_t>(p * n * 4)];
            Vector2* o0 = data0[w].data();
            Vector4* o1 = data1[w].data();
            Vector4* o2 = data2[w].data();
            const Vector2* i0 = data0[r].data();
            const Vector4* i1 = data1[r].data();
            const Vector4* i2 = data2[r].data();
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const float* e = table + 4 * (stage == 0 ? x : y);
                    const Vector2 tw{e[2], e[3]};
                    const int j1 = static_cast<int>(e[0]), j2 = static_cast<int>(e[1]);
                    const int out = x + y * n;
                    const int a = stage == 0 ? j1 + y * n : x + j1 * n;
                    const int b = stage == 0 ? j2 + y * n : x + j2 * n;
                    o0[out] = FFT(tw, i0[a], i0[b]);
                    o1[out] = FFT(tw, i1[a], i1[b]);
                    o2[out] = FFT(tw, i2[a], i2[b]);
                }
            written = w;
            ++startIdx;
        }
    return written;
}

}  // namespace OffLineFFT
