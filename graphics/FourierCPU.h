#pragma once
// The FFT of the offline ocean: rows then columns over ping-pong buffers of two rows. The
// transform is unnormalised with positive twiddle exponents (an inverse DFT). Single precision
// throughout, as the ocean computes. From size 8 on it runs the vectorised kernel of
// detail/FftKernel.h; the butterfly table drives the scalar passes of the smaller sizes.
#include <cstdint>
#include <vector>

#include "engine/maths/Vector2.h"
#include "engine/maths/Vector4.h"

namespace OffLineFFT {
namespace detail {
struct FftPlan;
}

using OrlaxEngine::Vector2;
using OrlaxEngine::Vector4;

// Two rows of size² values each: [0] and [1].
template <class T>
using PingPong = std::vector<T>[2];

class FourierCPU {
public:
    // A size that is not a power of two is raised to the next one (and logged).
    explicit FourierCPU(int size);

    int m_size = 0;
    float m_fsize = 0;
    int m_passes = 0;
    std::vector<float> m_butterflyLookupTable;  // m_size · m_passes · 4

    void ComputeButterflyLookupTable();
    int BitReverse(int i) const;
    // input1 + w · input2 as complex numbers (for a pair, on both halves).
    static Vector2 FFT(Vector2 w, Vector2 a, Vector2 b) {
        return {a.x + w.x * b.x - w.y * b.y, a.y + w.y * b.x + w.x * b.y};
    }
    static Vector4 FFT(Vector2 w, Vector4 a, Vector4 b) {
        return {a.x + w.x * b.x - w.y * b.y, a.y + w.y * b.x + w.x * b.y, a.z + w.x * b.z - w.y * b.w,
                a.w + w.y * b.z + w.x * b.w};
    }
    // Transforms the three fields in place from row (startIdx + 1) mod 2; returns the row that
    // holds the result (0 when there are no passes).
    int PeformFFT(int startIdx, PingPong<Vector2>& data0, PingPong<Vector4>& data1,
                  PingPong<Vector4>& data2) const;
    // The same for two fields.
    int PeformFFT(int startIdx, PingPong<Vector2>& data0, PingPong<Vector4>& data1) const;
    // The tables of the vectorised kernel (sizes from 8 on).
    detail::FftPlan Plan() const;

private:
    template <class... Fields>
    int Scalar(int startIdx, Fields&... data) const;
    template <class... Fields>
    int Vectorised(int startIdx, Fields&... data) const;
    std::vector<int> m_bitReverse;
    std::vector<float> m_twiddles;
};

}  // namespace OffLineFFT
