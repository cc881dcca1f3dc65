#pragma once
// The offline ocean as a plain object: evaluates the field on demand and bakes displacement and
// normal textures from it. Holds no thread and no scene object.
#include <memory>

#include "engine/rendering/Mesh.h"
#include "engine/rendering/Texture.h"
#include "graphics/detail/WaveField.h"

namespace OffLineFFT {

class OffLineOcean : public detail::WaveField {
public:
    void Init() { InitField(); }
    // Overwrites the vertices (displacement only) and normals with the field at Time.
    void Tick(float Time) { EvaluateWavesFFT(Time); }
    void EvaluateWavesFFT(float t) { Evaluate(t, true, nullptr); }

    // N × N textures: pixel (i, j) shows vertex j + i·(N + 1); displacements −4..4 map to 0..1.
    std::shared_ptr<OrlaxEngine::Texture2D> GetDisplacementMap() const;
    std::shared_ptr<OrlaxEngine::Texture2D> GetNormalMap() const;

    static std::shared_ptr<OrlaxEngine::Mesh> MakeMesh(int size);
};

}  // namespace OffLineFFT
