/*
 * Draws a random wind-driven wave spectrum once and turns it into vertices and normals for a given
 * time by inverse FFT. InitField has to run before Evaluate, because it settles N, sizes the
 * buffers and fills the spectrum, phase and wave vector tables that Evaluate only reads. Evaluate
 * advances the spectrum's phases, packs slopes and displacements into complex fields, transforms
 * them and writes a grid one row and one column larger than the transform.
 */
#include "graphics/detail/WaveField.h"

#include <algorithm>
#include <cmath>

#include "engine/maths/Random.h"

namespace OffLineFFT::detail {
namespace {
constexpr float kPi = 3.14159265f;
constexpr float kW0 = 0.03141593f;  // 2π/200: every frequency is a multiple of it

// Normal of a height field from its two slopes. For finite slopes the length is at least 1, so the
// division is well defined; a NaN slope fails the comparison and gives the zero vector.
Vector3 NormalOf(float sx, float sz) {
    Vector3 n{-sx, 1, -sz};
    const float len = n.magnitude();
    return len > 0.00001f ? n / len : Vector3::zero();
}
}  // namespace

// The zero frequency sits at index N/2, not at 0. With N = 64 and m_length = 64, index 0 gives −π,
// index 32 gives 0, and each step adds 2π/64, about 0.098.
Vector2 WaveField::WaveVector(int n, int m) const {
    return {kPi * static_cast<float>(2 * n - N) / m_length, kPi * static_cast<float>(2 * m - N) / m_length};
}

// Deep-water frequency √(g·k), rounded down to a multiple of kW0 so that the whole surface repeats
// in time. For k = 0.098 the root is about 0.981, or 31.2 units, which becomes 31 units, about
// 0.974.
float WaveField::Dispersion(int n, int m) const {
    const Vector2 k = WaveVector(n, m);
    return std::floor(std::sqrt(GRAVITY * k.magnitude()) / kW0) * kW0;
}

// Wave energy for one wave vector. The early return keeps the centre cell from dividing by k⁴ = 0.
// The sixth power of the wind alignment d removes waves running across the wind and, being even,
// weighs waves with and against it equally; the last exponential damps very short waves.
float WaveField::PhillipsSpectrum(int n, int m) const {
    const Vector2 k = WaveVector(n, m);
    const float kLength = k.magnitude();
    if (kLength < 0.000001f) return 0;
    const Vector2 kDir = kLength > 0.00001f ? k / kLength : Vector2{0, 0};
    const float d = kDir.x * m_windDirection.x + kDir.y * m_windDirection.y;
    const float lw = m_windSpeed.sqrMagnitude() / GRAVITY;
    const float k2 = kLength * kLength;
    const float d2 = d * d;
    return m_waveAmp * std::exp(-1.0f / (k2 * lw * lw)) / (k2 * k2) * (d2 * d2 * d2) *
           std::exp(-k2 * lw * lw * 0.001f * 0.001f);
}

// Polar method for two independent normal values. Points outside the unit circle are redrawn,
// since w above 1 would put a negative number under the root, so the count of random values used
// varies from call to call.
Vector2 WaveField::GaussianRandomVariable() {
    float x1, x2, w;
    do {
        x1 = 2.0f * OrlaxEngine::Random::value() - 1.0f;
        x2 = 2.0f * OrlaxEngine::Random::value() - 1.0f;
        w = x1 * x1 + x2 * x2;
    } while (w >= 1.0f);
    const float s = std::sqrt(-2.0f * std::log(w) / w);
    return {x1 * s, x2 * s};
}

// The random pair is drawn even where the spectrum is 0, so the tuning does not shift the sequence
// for later cells. Halving gives each component variance P/2, so the expected squared magnitude is
// P.
Vector2 WaveField::GetSpectrum(int n, int m) const {
    const Vector2 g = GaussianRandomVariable();
    return g * std::sqrt(PhillipsSpectrum(n, m) / 2.0f);
}

// Computes h0·e^(iωt) + h0c·e^(−iωt) for one cell. Evaluate writes out the same sum with phases
// taken from a table, so the two have to change together.
Vector2 WaveField::InitSpectrum(int n, int m, float t) const {
    const std::size_t h = static_cast<std::size_t>(n + m * Nplus1);
    const float omega = m_dispersionTable[h] * t;
    const float c = std::cos(omega), s = std::sin(omega);
    const Vector2 h0 = m_spectrum[h], h0c = m_spectrum_conj[h];
    return {c * h0.x - s * h0.y + c * h0c.x + s * h0c.y, s * h0.x + c * h0.y + c * h0c.y - s * h0c.x};
}

void WaveField::InitField() {
    m_fourier = std::make_unique<FourierCPU>(N);
    // The buffers must match the transform, which rounds a size that is not a power of two up.
    N = m_fourier->m_size;
    // Everything below, WaveVector included, depends on N, so Nplus1 and the tables come only
    // after the transform has fixed it.
    Nplus1 = N + 1;
    const float wl = m_windSpeed.magnitude();
    m_windDirection = wl > 0.00001f ? m_windSpeed / wl : Vector2{0, 0};

    const std::size_t cells = static_cast<std::size_t>(Nplus1) * static_cast<std::size_t>(Nplus1);
    m_dispersionTable.assign(cells, 0.0f);
    for (int m = 0; m < Nplus1; ++m)
        for (int n = 0; n < Nplus1; ++n)
            m_dispersionTable[static_cast<std::size_t>(n + m * Nplus1)] = Dispersion(n, m);

    const std::size_t grid = static_cast<std::size_t>(N) * static_cast<std::size_t>(N);
    for (int r = 0; r < 2; ++r) {
        m_heightBuffer[r].assign(grid, Vector2{});
        m_slopeBuffer[r].assign(grid, Vector4{});
        m_displacementBuffer[r].assign(grid, Vector4{});
    }
    m_spectrum.assign(cells, Vector2{});
    m_spectrum_conj.assign(cells, Vector2{});
    m_position.assign(cells, Vector3{});
    m_vertices.assign(cells, Vector3{});
    m_normals.assign(cells, Vector3{});

    m_kx.resize(static_cast<std::size_t>(N));
    m_kz.resize(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i) {
        m_kx[static_cast<std::size_t>(i)] = WaveVector(i, 0).x;
        m_kz[static_cast<std::size_t>(i)] = WaveVector(0, i).y;
    }
    m_kUnit.assign(grid, 0.0f);
    m_phaseIndex.assign(grid, 0);
    // Sorted and stripped of duplicates, the table can be searched by lower_bound. Each cell's
    // frequency is a copy from the same source, so the search lands on an exact match.
    m_phaseFrequency.assign(m_dispersionTable.begin(), m_dispersionTable.end());
    std::sort(m_phaseFrequency.begin(), m_phaseFrequency.end());
    m_phaseFrequency.erase(std::unique(m_phaseFrequency.begin(), m_phaseFrequency.end()),
                           m_phaseFrequency.end());
    m_phase.assign(m_phaseFrequency.size(), Vector2{});
    for (int m = 0; m < N; ++m)
        for (int n = 0; n < N; ++n) {
            const std::size_t a = static_cast<std::size_t>(n + m * N);
            const float kLength = WaveVector(n, m).magnitude();
            m_kUnit[a] = kLength < 0.000001f ? 0.0f : 1.0f / kLength;
            const float w = m_dispersionTable[static_cast<std::size_t>(n + m * Nplus1)];
            m_phaseIndex[a] = static_cast<std::uint32_t>(
                std::lower_bound(m_phaseFrequency.begin(), m_phaseFrequency.end(), w) -
                m_phaseFrequency.begin());
        }

    // A fixed seed makes the same tuning give the same sea. The cell order and the two draws per
    // cell decide which random numbers each cell gets, so reordering these loops changes the
    // surface.
    OrlaxEngine::Random::InitState(0);
    for (int m = 0; m < Nplus1; ++m)
        for (int n = 0; n < Nplus1; ++n) {
            const std::size_t h = static_cast<std::size_t>(m * Nplus1 + n);
            m_spectrum[h] = GetSpectrum(n, m);
            Vector2 conj = GetSpectrum(-n, -m);
            conj.y = -conj.y;
            m_spectrum_conj[h] = conj;
            m_position[h] = {m_length * static_cast<float>(n) / static_cast<float>(N), 0,
                             m_length * static_cast<float>(m) / static_cast<float>(N)};
        }
}

// Extremes are only ever widened, so the caller's starting values take part and a fresh struct
// keeps 0 inside each range.
void WaveField::Evaluate(float t, bool displacementOnly, Extremes* ex) {
    for (std::size_t q = 0; q < m_phase.size(); ++q) {
        const float omega = m_phaseFrequency[q] * t;
        m_phase[q] = {std::cos(omega), std::sin(omega)};
    }
    // The spectra are written to slot 1 of the buffers; the slot holding the result is whatever
    // PeformFFT returns.
    Vector2* g = m_heightBuffer[1].data();
    for (int m = 0; m < N; ++m) {
        const Vector2* h0 = m_spectrum.data() + m * Nplus1;
        const Vector2* h0c = m_spectrum_conj.data() + m * Nplus1;
        const std::uint32_t* pi = m_phaseIndex.data() + m * N;
        Vector2* row = g + m * N;
        for (int n = 0; n < N; ++n) {
            const Vector2 ph = m_phase[pi[n]];
            const float c = ph.x, s = ph.y;
            row[n] = {c * h0[n].x - s * h0[n].y + c * h0c[n].x + s * h0c[n].y,
                      s * h0[n].x + c * h0[n].y + c * h0c[n].y - s * h0c[n].x};
        }
    }
    // Field A's real part comes out of A's Hermitian part (A(k) + conj A(−k)) / 2; a second
    // field rides on the imaginary axis.
    const int mask = N - 1;
    Vector4* z = m_slopeBuffer[1].data();
    for (int m = 0; m < N; ++m) {
        // Index of the opposite frequency: N − m negates the centred wave vector, and the mask
        // folds N back to 0. For N = 64, row 1 pairs with 63, while 0 and 32 pair with themselves.
        const int mm = (N - m) & mask;
        const float kz = m_kz[static_cast<std::size_t>(m)], kzm = m_kz[static_cast<std::size_t>(mm)];
        for (int n = 0; n < N; ++n) {
            const int nm = (N - n) & mask;
            const std::size_t a = static_cast<std::size_t>(n + m * N),
                              am = static_cast<std::size_t>(nm + mm * N);
            const float kx = m_kx[static_cast<std::size_t>(n)], kxm = m_kx[static_cast<std::size_t>(nm)];
            const Vector2 p = g[a], q = g[am];
            const float u = m_kUnit[a], um = m_kUnit[am];
            // Slopes i·k·h̃; displacements −i·(k/|k|)·h̃.
            const float sxr = -kx * p.y - kxm * q.y, sxi = kx * p.x - kxm * q.x;
            const float szr = -kz * p.y - kzm * q.y, szi = kz * p.x - kzm * q.x;
            const float dxr = kx * u * p.y + kxm * um * q.y, dxi = -kx * u * p.x + kxm * um * q.x;
            const float dzr = kz * u * p.y + kzm * um * q.y, dzi = -kz * u * p.x + kzm * um * q.x;
            // Packs x slope + i·z slope, then x displacement + i·z displacement, so after the
            // transform the four components are read back directly as those four real fields.
            z[a] = {0.5f * (sxr - szi), 0.5f * (sxi + szr), 0.5f * (dxr - dzi), 0.5f * (dxi + dzr)};
        }
    }
    const int row = m_fourier->PeformFFT(0, m_heightBuffer, m_slopeBuffer);

    auto place = [&](std::size_t c, float dx, float y, float dz, Vector3 normal) {
        m_vertices[c] =
            displacementOnly ? Vector3{-dx, y, -dz} : Vector3{m_position[c].x - dx, y, m_position[c].z - dz};
        m_normals[c] = normal;
    };
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const std::size_t a = static_cast<std::size_t>(j + i * N);
            const std::size_t c = static_cast<std::size_t>(j + i * Nplus1);
            // The spectrum is centred on N/2 rather than 0, and that half-period shift appears in
            // the output as a factor of (−1)^(i+j), undone here.
            const float sign = (i + j) % 2 == 0 ? 1.0f : -1.0f;
            const float y = sign * m_heightBuffer[row][a].x;
            const Vector4 f = m_slopeBuffer[row][a];
            const float sx = sign * f.x, sz = sign * f.y, dx = sign * f.z, dz = sign * f.w;
            const Vector3 normal = NormalOf(sx, sz);
            place(c, dx, y, dz, normal);
            if (ex) {
                if (y > ex->MaxY) ex->MaxY = y;
                if (y < ex->MinY) ex->MinY = y;
                // Horizontal extremes measure the offset from rest, with the sign the vertices
                // use, whichever vertex mode is chosen.
                if (-dx > ex->MaxX) ex->MaxX = -dx;
                if (-dx < ex->MinX) ex->MinX = -dx;
                if (-dz > ex->MaxZ) ex->MaxZ = -dz;
                if (-dz < ex->MinZ) ex->MinZ = -dz;
            }
            // Row and column N repeat row and column 0, so neighbouring tiles meet.
            if (j == 0) place(c + static_cast<std::size_t>(N), dx, y, dz, normal);
            if (i == 0) place(c + static_cast<std::size_t>(N * Nplus1), dx, y, dz, normal);
            // The far corner belongs to both the extra row and the extra column, and neither line
            // above reaches it.
            if (i == 0 && j == 0) place(static_cast<std::size_t>(N * Nplus1 + N), dx, y, dz, normal);
        }
}

}  // namespace OffLineFFT::detail
