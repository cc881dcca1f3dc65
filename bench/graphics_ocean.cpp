// The offline ocean's FFT alone (the five complex N × N inverse transforms of height, slopes and
// displacements) against FFTW doing the same five; one whole evaluation (phases, spectrum
// products, transforms, vertices and normals) against the same evaluation on plain arrays with
// FFTW, its outputs packed as the real parts need (slopes and displacements two fields per
// complex transform, the height as one real transform) and a phase per distinct frequency; and
// the worker round trip from queue to done. Before timing, both anchors are checked against ours.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "graphics/OffLineOcean.h"
#include "support/RatioReporter.h"

namespace {

using OffLineFFT::PingPong;
using OrlaxEngine::Vector2;
using OrlaxEngine::Vector3;
using OrlaxEngine::Vector4;

// Builds the ocean of size n on the first call and hands out the same object afterwards. The map
// owns it through a unique_ptr, so the reference stays valid when other sizes are added. The
// checks and the evaluation and worker benchmarks share these objects, and each Tick replaces the
// outputs of the one before.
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

// Five complex fields as the ocean holds them: one in a 2-vector buffer, two pairs in 4-vectors.
struct Fields {
    // Each field has two buffers for the transform to work between. The input goes into buffer 1,
    // and PeformFFT returns the index of the buffer that ends up with the result.
    PingPong<Vector2> h;
    PingPong<Vector4> s, d;
    explicit Fields(int n) {
        // The fixed seed makes every Fields of one size start out equal, so ours and FFTW's can be
        // filled from separate objects and still transform the same input.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> u(-1, 1);
        const auto cells = static_cast<std::size_t>(n * n);
        for (int r = 0; r < 2; ++r) {
            h[r].assign(cells, Vector2{});
            s[r].assign(cells, Vector4{});
            d[r].assign(cells, Vector4{});
        }
        for (std::size_t i = 0; i < cells; ++i) {
            h[1][i] = {u(rng), u(rng)};
            s[1][i] = {u(rng), u(rng), u(rng), u(rng)};
            d[1][i] = {u(rng), u(rng), u(rng), u(rng)};
        }
    }
};

// Holds the same five fields as separate FFTW arrays, one plan for each. It owns the arrays and
// plans and must not be copied, since the destructor releases them.
struct FftwFive {
    int n;
    fftwf_complex* in[5];
    fftwf_complex* out[5];
    fftwf_plan plan[5];
    explicit FftwFive(int size) : n(size) {
        const auto cells = static_cast<std::size_t>(n * n);
        for (int k = 0; k < 5; ++k) {
            in[k] = fftwf_alloc_complex(cells);
            out[k] = fftwf_alloc_complex(cells);
            // Planning with FFTW_MEASURE overwrites both arrays, so Load has to come after
            // construction.
            plan[k] = fftwf_plan_dft_2d(n, n, in[k], out[k], FFTW_BACKWARD, FFTW_MEASURE);
        }
    }
    void Load(const Fields& f) {
        for (int i = 0; i < n * n; ++i) {
            const Vector2 h = f.h[1][static_cast<std::size_t>(i)];
            const Vector4 s = f.s[1][static_cast<std::size_t>(i)], d = f.d[1][static_cast<std::size_t>(i)];
            // Splits the 4-vectors into their two complex numbers, in the order h, s.xy, s.zw,
            // d.xy, d.zw. AnchorsAgree lists our results in the same order to compare field by
            // field.
            const float v[5][2] = {{h.x, h.y}, {s.x, s.y}, {s.z, s.w}, {d.x, d.y}, {d.z, d.w}};
            for (int k = 0; k < 5; ++k) in[k][i][0] = v[k][0], in[k][i][1] = v[k][1];
        }
    }
    // These complex transforms write to separate arrays and leave their input alone, so one Load
    // serves any number of runs.
    void Run() {
        for (auto& p : plan) fftwf_execute(p);
    }
    ~FftwFive() {
        for (int k = 0; k < 5; ++k) {
            fftwf_destroy_plan(plan[k]);
            fftwf_free(in[k]);
            fftwf_free(out[k]);
        }
    }
};

// The evaluation on plain arrays, its tables taken from an initialised ocean.
struct PackedAnchor {
    int n, n1;
    // Spectrum, conjugate spectrum and inverse wave vector length are stored per cell with a
    // stride of n, kx and kz per column and row. frequency holds the sorted distinct values of the
    // dispersion table.
    std::vector<float> h0r, h0i, hcr, hci, kx, kz, unit, frequency;
    // For each cell, the index of its frequency, so that cells sharing a frequency also share one
    // cosine and sine.
    std::vector<std::uint32_t> phaseOf;
    std::vector<float> cosines, sines, gr, gi;
    float* height;
    fftwf_complex* heightHalf;
    fftwf_complex *pairIn[2], *pairOut[2];
    fftwf_plan heightPlan, pairPlan[2];
    std::vector<Vector3> vertices, normals;

    // Copies the tables out of an ocean that has already run Init, then plans the transforms.
    // Nothing refers to the ocean afterwards, so its later Ticks do not affect the anchor.
    explicit PackedAnchor(const OffLineFFT::OffLineOcean& o) : n(o.N), n1(o.Nplus1) {
        const auto cells = static_cast<std::size_t>(n * n);
        for (auto* v : {&h0r, &h0i, &hcr, &hci, &unit, &gr, &gi}) v->resize(cells);
        phaseOf.resize(cells);
        kx.resize(static_cast<std::size_t>(n));
        kz.resize(static_cast<std::size_t>(n));
        const float pi = 3.14159265f;
        for (int i = 0; i < n; ++i) {
            // Wave numbers are centred, with zero at index n / 2. For n = 64 and a length of 64,
            // index 0 gives -pi, index 32 gives 0 and index 63 gives 62/64 of pi.
            kx[static_cast<std::size_t>(i)] = pi * static_cast<float>(2 * i - n) / o.m_length;
            kz[static_cast<std::size_t>(i)] = kx[static_cast<std::size_t>(i)];
        }
        frequency.assign(o.m_dispersionTable.begin(), o.m_dispersionTable.end());
        std::sort(frequency.begin(), frequency.end());
        frequency.erase(std::unique(frequency.begin(), frequency.end()), frequency.end());
        cosines.resize(frequency.size());
        sines.resize(frequency.size());
        for (int m = 0; m < n; ++m)
            for (int k = 0; k < n; ++k) {
                // The ocean's tables have a stride of n + 1 and the anchor's a stride of n, so one
                // cell needs two indices. For n = 64, row 1 starts at 65 there and at 64 here.
                const auto a = static_cast<std::size_t>(k + m * n), h = static_cast<std::size_t>(k + m * n1);
                h0r[a] = o.m_spectrum[h].x, h0i[a] = o.m_spectrum[h].y;
                hcr[a] = o.m_spectrum_conj[h].x, hci[a] = o.m_spectrum_conj[h].y;
                const float x = kx[static_cast<std::size_t>(k)], z = kz[static_cast<std::size_t>(m)];
                const float len = std::sqrt(x * x + z * z);
                // The zero wave vector has no direction. A factor of 0 drops its displacement
                // instead of dividing by zero.
                unit[a] = len < 0.000001f ? 0.0f : 1.0f / len;
                // The search lands on the exact value, since frequency was made from this same
                // table and only duplicates were removed.
                phaseOf[a] = static_cast<std::uint32_t>(
                    std::lower_bound(frequency.begin(), frequency.end(), o.m_dispersionTable[h]) -
                    frequency.begin());
            }
        height = fftwf_alloc_real(cells);
        // A real result needs only columns 0 to n / 2 of its spectrum, as the other columns are
        // mirrored conjugates.
        heightHalf = fftwf_alloc_complex(static_cast<std::size_t>(n * (n / 2 + 1)));
        heightPlan = fftwf_plan_dft_c2r_2d(n, n, heightHalf, height, FFTW_MEASURE);
        for (int k = 0; k < 2; ++k) {
            pairIn[k] = fftwf_alloc_complex(cells);
            pairOut[k] = fftwf_alloc_complex(cells);
            pairPlan[k] = fftwf_plan_dft_2d(n, n, pairIn[k], pairOut[k], FFTW_BACKWARD, FFTW_MEASURE);
        }
        vertices.resize(static_cast<std::size_t>(n1 * n1));
        normals.resize(static_cast<std::size_t>(n1 * n1));
    }
    ~PackedAnchor() {
        fftwf_destroy_plan(heightPlan);
        fftwf_free(height);
        fftwf_free(heightHalf);
        for (int k = 0; k < 2; ++k) {
            fftwf_destroy_plan(pairPlan[k]);
            fftwf_free(pairIn[k]);
            fftwf_free(pairOut[k]);
        }
    }

    // Computes phases per distinct frequency, combines them into one complex amplitude per cell,
    // packs the spectra, runs three transforms and writes vertices and normals. The result depends
    // only on t and the copied tables, not on earlier calls.
    void Evaluate(float t) {
        for (std::size_t q = 0; q < frequency.size(); ++q) {
            const float w = frequency[q] * t;
            cosines[q] = std::cos(w), sines[q] = std::sin(w);
        }
        const int cells = n * n, mask = n - 1;
        for (int a = 0; a < cells; ++a) {
            const float c = cosines[phaseOf[static_cast<std::size_t>(a)]];
            const float s = sines[phaseOf[static_cast<std::size_t>(a)]];
            const auto i = static_cast<std::size_t>(a);
            // The amplitude is h0 times e^(iwt) plus the conjugate table's value times e^(-iwt),
            // written out in real and imaginary parts. At t = 0 it is simply their sum.
            gr[i] = c * h0r[i] - s * h0i[i] + c * hcr[i] + s * hci[i];
            gi[i] = s * h0r[i] + c * h0i[i] + c * hci[i] - s * hcr[i];
        }
        for (int m = 0; m < n; ++m) {
            // Index of the mirrored row, wrapping at n: for n = 64, row 1 pairs with 63, while 0
            // and 32 pair with themselves. The mask works only when n is a power of two.
            const int mm = (n - m) & mask;
            const float z = kz[static_cast<std::size_t>(m)], zm = kz[static_cast<std::size_t>(mm)];
            for (int k = 0; k < n; ++k) {
                const int km = (n - k) & mask;
                const auto a = static_cast<std::size_t>(k + m * n), b = static_cast<std::size_t>(km + mm * n);
                const float x = kx[static_cast<std::size_t>(k)], xm = kx[static_cast<std::size_t>(km)];
                const float pr = gr[a], pi = gi[a], qr = gr[b], qi = gi[b], u = unit[a], um = unit[b];
                // Averaging a cell with the conjugate of its mirror keeps the part of the spectrum
                // whose transform is real, so the height equals the real part of the full complex
                // transform.
                if (k <= n / 2) {
                    fftwf_complex& hh = heightHalf[k + m * (n / 2 + 1)];
                    hh[0] = 0.5f * (pr + qr), hh[1] = 0.5f * (pi - qi);
                }
                // The same averaging for the slopes (i times the wave number times the amplitude)
                // and the displacements (-i times the unit wave vector times the amplitude). The
                // mirror's own wave number is used rather than the negated one because index 0
                // mirrors to itself, where both are -pi.
                const float sxr = -x * pi - xm * qi, sxi = x * pr - xm * qr;
                const float szr = -z * pi - zm * qi, szi = z * pr - zm * qr;
                const float dxr = x * u * pi + xm * um * qi, dxi = -x * u * pr + xm * um * qr;
                const float dzr = z * u * pi + zm * um * qi, dzi = -z * u * pr + zm * um * qr;
                // Adds i times the z field to the x field. Both transform to real values, so x
                // comes back in the real part and z in the imaginary part.
                pairIn[0][a][0] = 0.5f * (sxr - szi), pairIn[0][a][1] = 0.5f * (sxi + szr);
                pairIn[1][a][0] = 0.5f * (dxr - dzi), pairIn[1][a][1] = 0.5f * (dxi + dzr);
            }
        }
        // The real transform may destroy its input, which is why heightHalf is filled again in
        // each evaluation.
        fftwf_execute(heightPlan);
        fftwf_execute(pairPlan[0]);
        fftwf_execute(pairPlan[1]);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const auto a = static_cast<std::size_t>(j + i * n), c = static_cast<std::size_t>(j + i * n1);
                // Undoes the centring of the wave numbers: a shift of n / 2 in both directions
                // multiplies the output by -1 wherever i + j is odd.
                const float sign = (i + j) % 2 == 0 ? 1.0f : -1.0f;
                const float y = sign * height[a];
                const float sx = sign * pairOut[0][a][0], sz = sign * pairOut[0][a][1];
                const float dx = sign * pairOut[1][a][0], dz = sign * pairOut[1][a][1];
                const float len = std::sqrt(sx * sx + 1 + sz * sz);
                const Vector3 v{-dx, y, -dz}, nrm{-sx / len, 1 / len, -sz / len};
                vertices[c] = v, normals[c] = nrm;
                // The surface repeats, so the first column and row are copied to the extra ones at
                // index n, and the first vertex to the far corner. For n = 64, vertex 0 also fills
                // 64, 4160 and 4224.
                if (j == 0)
                    vertices[c + static_cast<std::size_t>(n)] = v,
                                 normals[c + static_cast<std::size_t>(n)] = nrm;
                if (i == 0) {
                    const auto below = c + static_cast<std::size_t>(n * n1);
                    vertices[below] = v, normals[below] = nrm;
                    if (j == 0)
                        vertices[below + static_cast<std::size_t>(n)] = v,
                                         normals[below + static_cast<std::size_t>(n)] = nrm;
                }
            }
    }
};

// One anchor per size, kept like the oceans. Its slow planning happens on the first call, which
// AnchorsAgree makes before timing.
PackedAnchor& AnchorOf(int n) {
    static std::map<int, std::unique_ptr<PackedAnchor>> made;
    auto& a = made[n];
    if (!a) a = std::make_unique<PackedAnchor>(OceanOf(n));
    return *a;
}

void BM_Transform_Ocean(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const OffLineFFT::FourierCPU f(n);
    Fields fields(n);
    // Repeated unnormalised transforms overflow to infinities; the arithmetic costs the same.
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.PeformFFT(0, fields.h, fields.s, fields.d));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Transform_Fftw(benchmark::State& state) {
    FftwFive fftw(static_cast<int>(state.range(0)));
    fftw.Load(Fields(fftw.n));
    for (auto _ : state) {
        fftw.Run();
        // Reading one output value keeps the compiler from treating the results as unused.
        benchmark::DoNotOptimize(fftw.out[4][0][0]);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Evaluate_Ocean(benchmark::State& state) {
    auto& o = OceanOf(static_cast<int>(state.range(0)));
    float t = 0;
    for (auto _ : state) {
        // Time moves on before each evaluation, so successive iterations work with new phases.
        o.Tick(t += 0.016f);
        benchmark::DoNotOptimize(o.m_vertices.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Evaluate_Fftw(benchmark::State& state) {
    auto& a = AnchorOf(static_cast<int>(state.range(0)));
    float t = 0;
    for (auto _ : state) {
        a.Evaluate(t += 0.016f);
        benchmark::DoNotOptimize(a.vertices.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_WorkerRoundTrip(benchmark::State& state) {
    auto& o = OceanOf(64);
    std::atomic<bool> done{true};
    float t = 0;
    for (auto _ : state) {
        // The flag must be cleared before the item is queued; clearing it later could wipe out the
        // worker's true and leave this thread waiting forever. Only one item is outstanding at a
        // time, and the release and acquire pair makes the worker's writes to t and the ocean
        // visible here.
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

// Largest difference relative to the largest magnitude of the reference.
template <class Get>
double Deviation(int count, Get get) {
    double diff = 0, scale = 0;
    for (int i = 0; i < count; ++i) {
        const auto [ours, theirs] = get(i);
        diff = std::max(diff, std::fabs(static_cast<double>(ours) - theirs));
        scale = std::max(scale, std::fabs(static_cast<double>(theirs)));
    }
    // With references 2 and -4 and ours 2 and -3.9, the result is 0.1 / 4 = 0.025. If the
    // reference is all zeros, the absolute difference is returned.
    return scale > 0 ? diff / scale : diff;
}

bool AnchorsAgree() {
    bool ok = true;
    for (int n : {64, 128, 256}) {
        Fields ours(n);
        FftwFive fftw(n);
        // FFTW's copy has to be taken first, because our transform overwrites the buffers in ours.
        fftw.Load(ours);
        fftw.Run();
        const int row = OffLineFFT::FourierCPU(n).PeformFFT(0, ours.h, ours.s, ours.d);
        const double fft = Deviation(n * n * 10, [&](int i) {
            const auto c = static_cast<std::size_t>(i / 10);
            // Ten floats per cell, five fields of two parts. For example, i = 37 is cell 3, field
            // 3, imaginary part, which is d.y.
            const int k = (i % 10) / 2, part = i % 2;
            const Vector4 s = ours.s[row][c], d = ours.d[row][c];
            const float mine[5][2] = {
                {ours.h[row][c].x, ours.h[row][c].y}, {s.x, s.y}, {s.z, s.w}, {d.x, d.y}, {d.z, d.w}};
            return std::pair{mine[k][part], fftw.out[k][c][part]};
        });
        auto& o = OceanOf(n);
        auto& a = AnchorOf(n);
        o.Tick(1.7f);
        a.Evaluate(1.7f);
        const auto count = static_cast<int>(o.m_vertices.size());
        const double vertices = Deviation(count * 6, [&](int i) {
            const auto c = static_cast<std::size_t>(i / 6);
            // Six floats per vertex, the position and then the normal: i = 10 is the y of vertex
            // 1's normal.
            const int k = i % 6;
            const Vector3 mine = k < 3 ? o.m_vertices[c] : o.m_normals[c];
            const Vector3 theirs = k < 3 ? a.vertices[c] : a.normals[c];
            const float pick[2][3] = {{mine.x, mine.y, mine.z}, {theirs.x, theirs.y, theirs.z}};
            return std::pair{pick[0][k % 3], pick[1][k % 3]};
        });
        std::printf(
            "N = %d: transforms within %.2g of FFTW, vertices and normals within %.2g of the anchor\n", n,
            fft, vertices);
        // A failure is remembered but does not end the loop, so the figures for every size are
        // printed.
        ok = ok && fft < 1e-5 && vertices < 1e-4;
    }
    return ok;
}

}  // namespace

BENCHMARK(BM_Transform_Ocean)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Transform_Fftw)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Evaluate_Ocean)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Evaluate_Fftw)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorkerRoundTrip)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!AnchorsAgree()) {
        std::fprintf(stderr, "an anchor disagrees with the ocean\n");
        return 1;
    }
    return BenchSupport::RunWithRatios(argc, argv,
                                       {{"BM_Transform_Ocean", "BM_Transform_Fftw", "items_per_second"},
                                        {"BM_Evaluate_Ocean", "BM_Evaluate_Fftw", "items_per_second"}});
}
