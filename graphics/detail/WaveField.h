#pragma once
// The wave field both offline oceans share: tuning, the spectrum drawn once, the dispersion
// table, the FFT buffers and the latest evaluated vertices and normals.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/maths/Vector4.h"
#include "graphics/FourierCPU.h"

namespace OffLineFFT::detail {

using OrlaxEngine::Vector3;

struct Extremes {
    float MinY = 0, MaxY = 0, MinX = 0, MaxX = 0, MinZ = 0, MaxZ = 0;
};

class WaveField {
public:
    static constexpr float GRAVITY = 9.81f;

    int N = 64;
    float m_length = 64;
    float m_waveAmp = 0.0002f;
    Vector2 m_windSpeed{32, 32};

    int Nplus1 = 0;
    Vector2 m_windDirection;
    std::unique_ptr<FourierCPU> m_fourier;
    PingPong<Vector2> m_heightBuffer;
    PingPong<Vector4> m_slopeBuffer;
    PingPong<Vector4> m_displacementBuffer;
    std::vector<Vector2> m_spectrum;
    std::vector<Vector2> m_spectrum_conj;
    std::vector<Vector3> m_position;
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<float> m_dispersionTable;

    float Dispersion(int n, int m) const;
    float PhillipsSpectrum(int n, int m) const;
    static Vector2 GaussianRandomVariable();
    Vector2 GetSpectrum(int n, int m) const;
    Vector2 InitSpectrum(int n, int m, float t) const;

protected:
    // Set-up without tiles: the transform, the tables, the buffers and the spectrum draws (the
    // engine's random generator reseeded with 0 first), rest positions in m_position.
    void InitField();
    // The field at time t; vertices are rest position minus displacement, or the displacement
    // alone. Extremes are updated when given.
    void Evaluate(float t, bool displacementOnly, Extremes* extremes);

private:
    Vector2 WaveVector(int n, int m) const;

    // Only the real parts of the five transformed fields are used, so the slopes and the
    // displacements travel as the Hermitian parts of two fields in one complex transform each.
    std::vector<float> m_kx, m_kz;  // wave vector per column and per row
    std::vector<float> m_kUnit;     // 1/|k| per cell, 0 at the centre
    // The dispersion is quantised, so a few hundred distinct frequencies share their phase.
    std::vector<std::uint32_t> m_phaseIndex;  // per cell of the transform
    std::vector<float> m_phaseFrequency;
    std::vector<Vector2> m_phase;  // (cos, sin) per frequency at the time evaluated
};

}  // namespace OffLineFFT::detail
