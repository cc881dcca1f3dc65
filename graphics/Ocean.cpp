/*
 * Shows a wave field on a grid of tiles and keeps its evaluation off the main thread. Start
 * prepares the field, the shared mesh and the tiles; each Update then either finds the worker busy
 * and leaves the mesh alone, or uploads the finished buffers and queues the next evaluation. The
 * Fresnel lookup is built separately, on request.
 */
#include "graphics/Ocean.h"

#include <cmath>

#include "engine/events/Input.h"
#include "engine/jobs/JobSystem.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Recorder.h"
#include "engine/rendering/Renderer.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "graphics/OffLineOcean.h"

namespace OffLineFFT {

using namespace OrlaxEngine;

Ocean::~Ocean() {
    // The queued work holds a raw this, so the members must stay until it has finished.
    WaitForWorker();
}

void Ocean::WaitForWorker() const {
    while (!m_done.load(std::memory_order_acquire)) m_done.wait(false, std::memory_order_acquire);
}

detail::Extremes Ocean::extremes() const {
    return m_shownExtremes;
}

std::shared_ptr<Mesh> Ocean::MakeMesh(int size) {
    return OffLineOcean::MakeMesh(size);
}

void Ocean::Start() {
    InitField();
    m_mesh = MakeMesh(Nplus1);
    for (int i = 0; i < m_numGridsX; ++i)
        for (int j = 0; j < m_numGridsZ; ++j) {
            Zorvid* tile = Zorvid::Create("Ocean grid " + std::to_string(i + m_numGridsX * j));
            tile->AddComponent<MeshFilter>()->sharedMesh = m_mesh;
            tile->AddComponent<MeshRenderer>()->SetSharedMaterial(m_mat);
            // The half-grid shift centres the tile origins' range: with m_length 64 and two grids
            // they stand at -64 and 0. Positions are set in world space before parenting, which
            // keeps them.
            tile->transform()->SetPosition(
                {m_length * static_cast<float>(i) - m_length * static_cast<float>(m_numGridsX) * 0.5f, 0,
                 m_length * static_cast<float>(j) - m_length * static_cast<float>(m_numGridsZ) * 0.5f});
            tile->transform()->SetParent(transform(), true);
            m_oceanGrid.emplace_back(tile);
        }
    m_mesh->SetVertices(m_position);
}

void Ocean::Update() {
    // The worker writes the extremes while it runs: they are read only once it has handed over.
    const bool handedOver = m_done.load(std::memory_order_acquire);
    if (handedOver) m_shownExtremes = m_extremes;
    if (Input::GetKeyDown(KeyCode::P)) {
        const detail::Extremes& e = m_shownExtremes;
        Debug::Log("MinY:" + FloatText(e.MinY) + ",MaxY:" + FloatText(e.MaxY));
        Debug::Log("MinZ:" + FloatText(e.MinZ) + ",MaxZ:" + FloatText(e.MaxZ));
        Debug::Log("MinX:" + FloatText(e.MinX) + ",MaxX:" + FloatText(e.MaxX));
    }
    if (!handedOver) return;
    m_mesh->SetVertices(m_vertices);
    m_mesh->SetNormals(m_normals);
    // Cleared before queuing: a fast worker could otherwise set the flag first and have it
    // overwritten, leaving later waits without an end.
    m_done.store(false, std::memory_order_release);
    const float t = Time::realtimeSinceStartup();
    JobSystem::Default().QueueWorkItem([this, t] { RunThreaded(t); });
}

void Ocean::RunThreaded(std::optional<float> state) {
    EvaluateWavesFFT(state.value_or(0.0f));
    m_done.store(true, std::memory_order_release);
    m_done.notify_all();
}

void Ocean::CreateFresnelLookUp() {
    constexpr float nSnell = 1.34f;
    auto tex = std::make_shared<Texture2D>(512, 1, TextureFormat::Alpha8, false);
    tex->SetName("FresnelLookUp");
    tex->filterMode = FilterMode::Bilinear;
    tex->wrapMode = TextureWrapMode::Clamp;
    tex->anisoLevel = 0;
    for (int i = 0; i < 512; ++i) {
        // The texel index is the cosine of the angle of incidence, from grazing at 0 to head-on at
        // 511.
        const float theta = std::acos(static_cast<float>(i) / 511.0f);
        const float thetaT = std::asin(std::sin(theta) / nSnell);
        // Head-on, both ratios below would be 0/0, so their limit is used: ((1.34 - 1) / (1.34 +
        // 1))², about 0.0211.
        float r = 0.021111844f;
        if (theta != 0) {
            const float a = std::sin(thetaT - theta) / std::sin(thetaT + theta);
            const float b = std::tan(thetaT - theta) / std::tan(thetaT + theta);
            // The mean of the two polarisations' reflectances; at grazing incidence it reaches 1.
            r = (a * a + b * b) * 0.5f;
        }
        tex->SetPixel(i, 0, Color{r, r, r, r});
    }
    tex->Apply();
    m_fresnelLookUp = tex;
    if (m_mat) m_mat->SetTexture("_FresnelLookUp", tex);
}

}  // namespace OffLineFFT
