#pragma once
// The offline ocean as a scene component: a grid of tiles sharing one mesh, whose waves are
// evaluated on a pool worker each frame and uploaded on the main thread. One evaluation is in
// flight at a time; the flag `done` hands the buffers over (release on the worker's store,
// acquire on the main thread's load). The component waits for a running worker before it goes.
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Mesh.h"
#include "engine/rendering/Texture.h"
#include "graphics/detail/WaveField.h"

namespace OffLineFFT {

class Ocean : public OrlaxEngine::Component, public detail::WaveField {
public:
    ~Ocean() override;

    std::shared_ptr<OrlaxEngine::Material> m_mat;
    int m_numGridsX = 2;
    int m_numGridsZ = 2;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Zorvid>> m_oceanGrid;
    std::shared_ptr<OrlaxEngine::Mesh> m_mesh;
    std::shared_ptr<OrlaxEngine::Texture2D> m_fresnelLookUp;

    bool done() const { return m_done.load(std::memory_order_acquire); }
    // The running extremes as of the last hand-over (main thread).
    detail::Extremes extremes() const;

    // The worker's body: the field at the boxed time, then done.
    void RunThreaded(std::optional<float> state);
    void EvaluateWavesFFT(float t) { Evaluate(t, false, &m_extremes); }
    static std::shared_ptr<OrlaxEngine::Mesh> MakeMesh(int size);
    void CreateFresnelLookUp();

    // Blocks until no evaluation is running (tests, and the component's end).
    void WaitForWorker() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { WaitForWorker(); }

private:
    std::atomic<bool> m_done{true};
    detail::Extremes m_extremes;       // the worker's
    detail::Extremes m_shownExtremes;  // the main thread's copy, taken at each hand-over
};

}  // namespace OffLineFFT
