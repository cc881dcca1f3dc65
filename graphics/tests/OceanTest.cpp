/*
 * Checks the Fourier transform and the two ocean simulations built on it. The transform is
 * compared with a direct double-precision sum, first alone and then through the vertices and
 * normals of OffLineOcean, where Init prepares the spectrum and Tick evaluates it for a time.
 * Ocean evaluates on a worker: a frame uploads a finished field and queues the next, so the tests
 * wait for the worker before they read its arrays. Random input has fixed seeds, which makes a
 * failure repeatable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>

#include "engine/events/Input.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Recorder.h"
#include "engine/rendering/Renderer.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "graphics/FourierCPU.h"
#include "graphics/Ocean.h"
#include "graphics/OffLineOcean.h"
#include "graphics/detail/FftKernel.h"

using namespace OffLineFFT;
using OrlaxEngine::Vector3;

namespace {

class OceanTest : public ::testing::Test {
protected:
    OceanTest() { OrlaxEngine::Debug::SetEcho(false); }
    void Frame(double s = 1.0 / 60) {
        clock->Advance(s);
        player.Step();
    }
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};
};

// Vertex rows hold N + 1 entries, because the last column and row repeat the first; transform
// arrays hold N and must not be indexed with this.
std::size_t Idx(int n, int m, int N) {
    return static_cast<std::size_t>(n + m * (N + 1));
}

// Σ get(w, v)·e^{+2πi(w·x + v·y)/N}: the unnormalised inverse DFT in double precision.
template <class Get>
std::vector<std::complex<double>> NaiveInverseDft(int N, Get get) {
    // The cost grows with the fourth power of N, so this serves just as a reference for small
    // sizes.
    std::vector<std::complex<double>> out(static_cast<std::size_t>(N * N));
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            std::complex<double> sum;
            // Taking the phase modulo N keeps the angle within one turn, which changes nothing
            // mathematically and keeps sine and cosine accurate.
            for (int v = 0; v < N; ++v)
                for (int w = 0; w < N; ++w)
                    sum += get(w, v) * std::polar(1.0, 2 * M_PI * ((w * x + v * y) % N) / N);
            out[static_cast<std::size_t>(x + y * N)] = sum;
        }
    return out;
}

}  // namespace

TEST_F(OceanTest, SizesArePowersOfTwoWithAnIntegerPassCount) {
    OrlaxEngine::LogCapture log;
    // 48 is rounded up to 64 = 2⁶, with a logged message and no failure.
    FourierCPU f(48);
    EXPECT_EQ(f.m_size, 64);
    EXPECT_EQ(f.m_passes, 6);
    EXPECT_TRUE(log.Has("Fourier grid size must be pow2 number, changing to nearest pow2 number"));
    // The pass count is the base-2 logarithm of the size, and the table has four entries per
    // element and pass: size 8 gives 8 × 3 × 4 = 96.
    for (auto [size, passes] : {std::pair{1, 0}, {2, 1}, {8, 3}, {64, 6}, {128, 7}, {256, 8}}) {
        FourierCPU g(size);
        EXPECT_EQ(g.m_passes, passes) << size;
        EXPECT_EQ(g.m_butterflyLookupTable.size(), static_cast<std::size_t>(size * passes * 4));
    }
    // Size 8 has three bits: 001 reversed is 100 = 4, and 110 reversed is 011 = 3.
    EXPECT_EQ(FourierCPU(8).BitReverse(1), 4);
    EXPECT_EQ(FourierCPU(8).BitReverse(6), 3);

    // No passes: the buffers stay and the result row is 0.
    FourierCPU one(1);
    PingPong<Vector2> h{{Vector2{1, 2}}, {Vector2{3, 4}}};
    PingPong<Vector4> s{{Vector4{}}, {Vector4{}}}, d{{Vector4{}}, {Vector4{}}};
    EXPECT_EQ(one.PeformFFT(0, h, s, d), 0);
    EXPECT_FLOAT_EQ(h[0][0].x, 1);
    EXPECT_FLOAT_EQ(h[1][0].y, 4);

    // An ocean whose size is not a power of two works at the transform's size.
    for (auto [asked, used] : {std::pair{48, 64}, {0, 1}, {-3, 1}}) {
        OffLineOcean o;
        o.N = asked;
        o.Init();
        o.Tick(1.0f);
        EXPECT_EQ(o.N, used) << asked;
        EXPECT_EQ(o.Nplus1, used + 1);
        EXPECT_EQ(o.m_vertices.size(), static_cast<std::size_t>((used + 1) * (used + 1)));
        EXPECT_EQ(o.GetDisplacementMap()->width, used);
    }
}

TEST_F(OceanTest, FftMatchesANaiveUnnormalisedInverseDft) {
    const int N = 16;
    FourierCPU f(N);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    PingPong<Vector2> h;
    PingPong<Vector4> s, d;
    for (int r = 0; r < 2; ++r) {
        h[r].assign(N * N, Vector2{});
        s[r].assign(N * N, Vector4{});
        d[r].assign(N * N, Vector4{});
    }
    // The input goes into half 1 of the buffers; half 0 stays zero.
    for (int i = 0; i < N * N; ++i) {
        h[1][i] = {u(rng), u(rng)};
        s[1][i] = {u(rng), u(rng), u(rng), u(rng)};
        d[1][i] = {u(rng), u(rng), u(rng), u(rng)};
    }
    auto naive = [&](auto get) {
        std::vector<std::complex<double>> out(N * N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                std::complex<double> sum;
                for (int v = 0; v < N; ++v)
                    for (int w = 0; w < N; ++w)
                        sum +=
                            get(w + v * N) * std::polar(1.0, 2 * M_PI * (double(w) * x + double(v) * y) / N);
                out[x + y * N] = sum;
            }
        return out;
    };
    // The reference has to be computed before the transform runs, because the result comes back in
    // half 1 and overwrites the input.
    auto eh = naive([&](int i) { return std::complex<double>(h[1][i].x, h[1][i].y); });
    // A Vector4 carries two complex values; this takes the second, z + i·w, to show that the pairs
    // are transformed independently.
    auto es = naive([&](int i) { return std::complex<double>(s[1][i].z, s[1][i].w); });
    // The return value tells which half holds the result. It must be used for reading, since the
    // other half holds intermediate values.
    const int row = f.PeformFFT(0, h, s, d);
    EXPECT_EQ(row, 1);
    for (int i = 0; i < N * N; ++i) {
        EXPECT_NEAR(h[row][i].x, eh[i].real(), 2e-4) << i;
        EXPECT_NEAR(h[row][i].y, eh[i].imag(), 2e-4) << i;
        EXPECT_NEAR(s[row][i].z, es[i].real(), 2e-4) << i;
        EXPECT_NEAR(s[row][i].w, es[i].imag(), 2e-4) << i;
    }
}

// Odd and even pass counts (a radix-2 pass first or not), one and two complex values per element.
TEST_F(OceanTest, BothInstructionSetsGiveTheNaiveDftBitForBit) {
    // Sizes 8, 16 and 32 take 3, 4 and 5 passes.
    for (int N : {8, 16, 32}) {
        FourierCPU f(N);
        // chunk is the number of floats per element: 2 goes through the height buffer, 4 through
        // the slope buffer.
        for (int chunk : {2, 4}) {
            std::mt19937 rng(static_cast<unsigned>(N * chunk));
            std::uniform_real_distribution<float> u(-1, 1);
            std::vector<float> in(static_cast<std::size_t>(N * N * chunk));
            for (float& v : in) v = u(rng);
            PingPong<Vector2> h;
            PingPong<Vector4> s, d;
            for (int r = 0; r < 2; ++r) {
                h[r].assign(static_cast<std::size_t>(N * N), Vector2{});
                s[r].assign(static_cast<std::size_t>(N * N), Vector4{});
                d[r].assign(static_cast<std::size_t>(N * N), Vector4{});
            }
            // The floats are copied straight over the vectors, which relies on their having no
            // padding. The vector in keeps the input for the reference and the kernels, as the
            // transform overwrites its own buffer.
            std::memcpy(chunk == 2 ? static_cast<void*>(h[1].data()) : static_cast<void*>(s[1].data()),
                        in.data(), in.size() * sizeof(float));
            const int row = f.PeformFFT(0, h, s, d);
            const float* ours = chunk == 2 ? reinterpret_cast<const float*>(h[row].data())
                                           : reinterpret_cast<const float*>(s[row].data());
            for (int part = 0; part < chunk / 2; ++part) {
                auto e = NaiveInverseDft(N, [&](int w, int v) {
                    // An element starts at its index times chunk, and each complex value takes two
                    // floats: with chunk 4, part 1 of element 3 is at 3 × 4 + 2 = 14.
                    const auto i = static_cast<std::size_t>((w + v * N) * chunk + 2 * part);
                    return std::complex<double>(in[i], in[i + 1]);
                });
                for (int i = 0; i < N * N; ++i) {
                    const auto k = static_cast<std::size_t>(i * chunk + 2 * part);
                    // The tolerance follows the number of terms summed, N²: about 0.0006 for N = 8
                    // and 0.01 for N = 32.
                    ASSERT_NEAR(ours[k], e[static_cast<std::size_t>(i)].real(), 1e-5 * N * N)
                        << N << " " << i;
                    ASSERT_NEAR(ours[k + 1], e[static_cast<std::size_t>(i)].imag(), 1e-5 * N * N)
                        << N << " " << i;
                }
            }
            // Each kernel run directly: both give what PeformFFT gave, bit for bit.
            std::vector<detail::Fft2DFn> kernels{detail::Fft2DSse2};
            if (detail::HasAvx2()) kernels.push_back(detail::Fft2DAvx2);
            for (detail::Fft2DFn kernel : kernels) {
                std::vector<float> out(in.size()), tmp(in.size());
                kernel(f.Plan(), in.data(), tmp.data(), out.data(), chunk);
                // Comparing bytes is stricter than comparing floats: even 0 and −0 would count as
                // different. A change in the order of operations in one kernel alone can therefore
                // fail here.
                ASSERT_EQ(std::memcmp(out.data(), ours, out.size() * sizeof(float)), 0) << N << " " << chunk;
            }
        }
    }
}

// The whole evaluation, seams included, against the five fields transformed one by one.
TEST_F(OceanTest, VerticesAndNormalsMatchANaiveDftOfTheFiveFields) {
    for (auto [N, t] : {std::pair{16, 2.5f}, {32, 11.25f}}) {
        OffLineOcean o;
        o.N = N;
        // A length equal to N makes the grid spacing 1.
        o.m_length = static_cast<float>(N);
        o.Init();
        o.Tick(t);
        std::vector<std::complex<double>> spectrum[5];
        for (auto& f : spectrum) f.resize(static_cast<std::size_t>(N * N));
        for (int m = 0; m < N; ++m)
            for (int n = 0; n < N; ++n) {
                // The five fields derive from this one coefficient: the height itself, the two
                // slopes (multiplied by i·k) and the two horizontal displacements (multiplied by
                // −i·k/|k|).
                const Vector2 h = o.InitSpectrum(n, m, t);
                const std::complex<double> ht(h.x, h.y), i(0, 1);
                // The wave vector is centred: for N = 16 and length 16, n = 0 gives −π, n = 8
                // gives 0 and n = 15 gives 7π/8.
                const double kx = M_PI * (2 * n - N) / o.m_length, kz = M_PI * (2 * m - N) / o.m_length;
                const double len = std::hypot(kx, kz);
                const auto a = static_cast<std::size_t>(n + m * N);
                spectrum[0][a] = ht;
                spectrum[1][a] = i * kx * ht;
                spectrum[2][a] = i * kz * ht;
                // At the centre the wave vector has no length, so the displacement is set to zero
                // instead of dividing by it.
                spectrum[3][a] = len < 0.000001 ? 0.0 : -i * (kx / len) * ht;
                spectrum[4][a] = len < 0.000001 ? 0.0 : -i * (kz / len) * ht;
            }
        std::vector<double> field[5];
        double scale = 0;
        for (int f = 0; f < 5; ++f) {
            auto out = NaiveInverseDft(
                N, [&](int w, int v) { return spectrum[f][static_cast<std::size_t>(w + v * N)]; });
            for (const auto& c : out) {
                field[f].push_back(c.real());
                // The largest value over the five fields sets the tolerance, and the check that
                // follows keeps an all-zero field from passing.
                scale = std::max(scale, std::fabs(c.real()));
            }
        }
        ASSERT_GT(scale, 0);
        const double tol = 2e-5 * scale;
        for (int i = 0; i <= N; ++i)
            for (int j = 0; j <= N; ++j) {
                const auto a = static_cast<std::size_t>(j % N + (i % N) * N);
                // The spectrum is stored from −N/2 upwards while the transform counts from 0. That
                // shift multiplies the output by (−1)^(x + y), so the point (1, 0) changes sign
                // and (1, 1) does not. The remainders bring the seam row and column back to the
                // first ones.
                const double sign = (i % N + j % N) % 2 == 0 ? 1 : -1;
                const double y = sign * field[0][a], sx = sign * field[1][a], sz = sign * field[2][a];
                const double dx = sign * field[3][a], dz = sign * field[4][a];
                const Vector3 v = o.m_vertices[Idx(j, i, N)], nrm = o.m_normals[Idx(j, i, N)];
                // The vertices here hold the displacement alone, with no rest position added, and
                // the horizontal part is negated.
                ASSERT_NEAR(v.x, -dx, tol) << N << " " << i << " " << j;
                ASSERT_NEAR(v.y, y, tol) << N << " " << i << " " << j;
                ASSERT_NEAR(v.z, -dz, tol) << N << " " << i << " " << j;
                // The normal is (−sx, 1, −sz) scaled to unit length, so a flat spot gives (0, 1,
                // 0).
                const double len = std::sqrt(sx * sx + 1 + sz * sz);
                ASSERT_NEAR(nrm.x, -sx / len, 1e-5) << N << " " << i << " " << j;
                ASSERT_NEAR(nrm.y, 1 / len, 1e-5) << N << " " << i << " " << j;
                ASSERT_NEAR(nrm.z, -sz / len, 1e-5) << N << " " << i << " " << j;
            }
    }
}

TEST_F(OceanTest, SpectrumIsDeterministicZeroAtTheCentreAndSeamless) {
    OffLineOcean a, b;
    a.Init();
    b.Init();
    const int N = a.N;
    EXPECT_EQ(a.Nplus1, 65);
    ASSERT_EQ(a.m_spectrum.size(), 65u * 65u);
    // Two oceans with the same settings must get the same random spectrum, so the comparison is
    // exact.
    for (std::size_t i = 0; i < a.m_spectrum.size(); ++i) {
        ASSERT_EQ(a.m_spectrum[i].x, b.m_spectrum[i].x) << i;
        ASSERT_EQ(a.m_spectrum_conj[i].y, b.m_spectrum_conj[i].y) << i;
    }
    // The zero wave vector carries nothing.
    EXPECT_EQ(a.PhillipsSpectrum(N / 2, N / 2), 0.0f);
    EXPECT_EQ(a.m_spectrum[Idx(N / 2, N / 2, N)].x, 0.0f);
    EXPECT_EQ(a.m_spectrum[Idx(N / 2, N / 2, N)].y, 0.0f);
    // Waves against the wind weigh as much as with it (an even directional factor).
    EXPECT_FLOAT_EQ(a.PhillipsSpectrum(N / 2 + 5, N / 2 + 5), a.PhillipsSpectrum(N / 2 - 5, N / 2 - 5));
    // Frequencies are whole multiples of 2π/200.
    const float w = a.Dispersion(3, 40) / 0.03141593f;
    EXPECT_NEAR(w, std::round(w), 1e-3);

    a.Tick(2.5f);
    b.Tick(2.5f);
    bool moved = false;
    for (int m = 0; m <= N; ++m)
        for (int n = 0; n <= N; ++n) {
            const Vector3 v = a.m_vertices[Idx(n, m, N)];
            ASSERT_EQ(v.y, b.m_vertices[Idx(n, m, N)].y);
            // Without this a sea that stayed flat would pass the comparison.
            moved = moved || std::fabs(v.y) > 1e-4f;
        }
    EXPECT_TRUE(moved);
    for (int k = 0; k <= N; ++k) {
        // Column N repeats column 0, row N repeats row 0 (displacement only here).
        const Vector3 c0 = a.m_vertices[Idx(0, k % N, N)], cN = a.m_vertices[Idx(N, k % N, N)];
        EXPECT_EQ(c0.x, cN.x);
        EXPECT_EQ(c0.y, cN.y);
        EXPECT_EQ(c0.z, cN.z);
        const Vector3 r0 = a.m_normals[Idx(k % N, 0, N)], rN = a.m_normals[Idx(k % N, N, N)];
        EXPECT_EQ(r0.x, rN.x);
        EXPECT_EQ(r0.z, rN.z);
    }
    EXPECT_EQ(a.m_vertices[Idx(N, N, N)].y, a.m_vertices[Idx(0, 0, N)].y);
}

TEST_F(OceanTest, BakedTexturesMapVertexRowsToTextureColumns) {
    OffLineOcean o;
    o.N = 8;
    o.Init();
    o.Tick(1.0f);
    auto disp = o.GetDisplacementMap();
    auto norm = o.GetNormalMap();
    ASSERT_EQ(disp->width, 8);
    ASSERT_EQ(disp->height, 8);
    // Pixel (i, j) takes vertex j + i × 9, so the axes are swapped. The ninth row and column are
    // the repeated seam and are not baked, which leaves 8 × 8 pixels.
    for (auto [i, j] : {std::pair{0, 0}, {1, 3}, {7, 2}, {5, 7}}) {
        const Vector3 v = o.m_vertices[static_cast<std::size_t>(j + i * 9)];
        const auto px = disp->GetPixel(i, j);
        // Displacements from −4 to 4 are packed into 0 to 1, so 0 becomes 0.5 and 5 is cut off at
        // 1. The tolerance is one step of an 8-bit channel.
        EXPECT_NEAR(px.r, std::clamp((v.x + 4) * 0.125f, 0.0f, 1.0f), 1.0 / 255);
        EXPECT_NEAR(px.g, std::clamp((v.y + 4) * 0.125f, 0.0f, 1.0f), 1.0 / 255);
        EXPECT_FLOAT_EQ(px.a, 1);
        const Vector3 n = o.m_normals[static_cast<std::size_t>(j + i * 9)].normalized();
        EXPECT_NEAR(norm->GetPixel(i, j).g, n.y * 0.5f + 0.5f, 1.0 / 255);
    }
    // The argument counts vertices, not cells: 9 a side give 81 vertices and 64 cells of six
    // indices. In the first cell, 9 is the vertex one row on from 0.
    auto mesh = OffLineOcean::MakeMesh(9);
    EXPECT_EQ(mesh->vertexCount(), 81);
    const std::vector<int> tris = mesh->triangles();
    EXPECT_EQ(tris.size(), 6u * 64u);
    EXPECT_EQ(std::vector<int>(tris.begin(), tris.begin() + 6), (std::vector<int>{0, 9, 1, 9, 10, 1}));
}

TEST_F(OceanTest, TilesAreNamedAndPlacedAndTheWorkerHandsOverThroughDone) {
    auto* root = OrlaxEngine::Zorvid::Create("Sea");
    // The root is moved before the component sets up, so that a tile placed relative to the parent
    // would show as off by 10.
    root->transform()->SetPosition({10, 0, 0});
    auto* ocean = root->AddComponent<Ocean>();
    // Both values have to be set before the first frame, which runs the set-up that reads them.
    ocean->N = 16;
    ocean->m_length = 16;
    Frame();  // set-up, then the first frame step uploads zeros and queues the first evaluation
    ASSERT_EQ(ocean->m_oceanGrid.size(), 4u);
    auto* tile3 = root->transform()->Find("Ocean grid 3");
    ASSERT_NE(tile3, nullptr);
    // i = 1, j = 1 lies at the origin: tiles keep their world placement under the moved parent.
    EXPECT_EQ(tile3->position().x, 0.0f);
    EXPECT_EQ(tile3->position().z, 0.0f);
    EXPECT_EQ(tile3->localPosition().x, -10.0f);
    auto* tile0 = root->transform()->Find("Ocean grid 0");
    ASSERT_NE(tile0, nullptr);
    // Tile i + 2j sits at ((i − 1) × 16, (j − 1) × 16): tile 0 at x = −16, tile 2 at z = 0.
    EXPECT_EQ(tile0->position().x, -16.0f);
    auto* tile2 = root->transform()->Find("Ocean grid 2");
    ASSERT_NE(tile2, nullptr);
    EXPECT_EQ(tile2->position().z, 0.0f);  // i = 0, j = 1
    // The tile draws the ocean's own mesh, so an upload shows on it without copying.
    EXPECT_EQ(tile2->GetComponent<OrlaxEngine::MeshFilter>()->sharedMesh, ocean->m_mesh);

    // A frame uploads a field once done is set. Waiting here makes the next frame certain to find
    // one, however fast the machine is.
    ocean->WaitForWorker();
    ASSERT_TRUE(ocean->done());
    Frame();  // uploads the finished field and queues the next
    bool waves = false;
    for (const Vector3& v : ocean->m_mesh->vertices()) waves = waves || std::fabs(v.y) > 1e-5f;
    EXPECT_TRUE(waves);
    // Rest positions stay under the displacement: the seam column keeps its own x.
    ocean->WaitForWorker();
    const auto& vs = ocean->m_vertices;
    // Vertex 16 ends the first row and shares its displacement with vertex 0, so their x differs
    // by exactly the tile length of 16.
    EXPECT_EQ(vs[16].y, vs[0].y);
    EXPECT_NEAR(vs[16].x - vs[0].x, 16.0f, 1e-4f);
    // Destroying the component while an evaluation runs waits for it.
    Frame();
    OrlaxEngine::Object::DestroyImmediate(root);
}

TEST_F(OceanTest, TheExtremesLogShowsTheFieldLastHandedOver) {
    auto* ocean = OrlaxEngine::Zorvid::Create("Sea")->AddComponent<Ocean>();
    ocean->N = 32;
    ocean->m_length = 32;
    Frame();  // queues the first evaluation
    // This makes sure that the first frame of the loop has a finished field to hand over.
    ocean->WaitForWorker();
    OrlaxEngine::LogCapture log;
    // P goes down every other frame, mostly while the next evaluation is still running.
    detail::Extremes first;
    for (int k = 0; k < 12; ++k) {
        OrlaxEngine::InputFrame input;
        // Releasing P on the odd frames makes each even one a new press, six in all.
        if (k % 2 == 0) input.keysHeld = {OrlaxEngine::KeyCode::P};
        OrlaxEngine::Input::Feed(input);
        Frame();
        // Taken right after the first press, while the next evaluation may already be running; the
        // log must show these values and not half-finished ones.
        if (k == 0) first = ocean->extremes();
    }
    ocean->WaitForWorker();
    // Input is static, so P is released for the tests that follow.
    OrlaxEngine::Input::Feed({});
    const auto lines = log.Texts(OrlaxEngine::LogType::Log);
    // Six presses with three lines each; the first press writes Y at index 0 and X at index 2.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_GT(first.MaxY, 0);
    EXPECT_EQ(lines[0],
              "MinY:" + OrlaxEngine::FloatText(first.MinY) + ",MaxY:" + OrlaxEngine::FloatText(first.MaxY));
    EXPECT_EQ(lines[2],
              "MinX:" + OrlaxEngine::FloatText(first.MinX) + ",MaxX:" + OrlaxEngine::FloatText(first.MaxX));
}
