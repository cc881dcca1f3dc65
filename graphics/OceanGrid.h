#pragma once
// The open water: a unit grid mesh the ocean shader places on the water plane through four
// corners that OceanProjectedGrid computes, before each camera renders, from the part of the
// plane that camera can see; the renderer is switched off for a camera that sees no water.
#include <array>
#include <memory>
#include <vector>

#include "engine/maths/Matrix4x4.h"
#include "engine/maths/Plane.h"
#include "engine/maths/Vector4.h"
#include "engine/objects/Component.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Mesh.h"
#include "engine/rendering/RenderPipeline.h"
#include "engine/rendering/Renderer.h"

namespace OrvaneOcean {

class OceanNormalGrid : public OrlaxEngine::Component {
public:
    std::shared_ptr<OrlaxEngine::Material> oceanMaterial;
    virtual void Init();

protected:
    void Start() override { Init(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    OrlaxEngine::MeshRenderer* RendererOf() const;
};

class OceanProjectedGrid : public OceanNormalGrid {
public:
    static constexpr int kMaxGridSize = 254;  // 255² vertices fit 16-bit indices, 256² do not
    int usedGridSize = 254;
    float usedOceanHeight = 0;
    OrlaxEngine::Vector4 minBias{1, 1, 0.3f, 15};
    float m_gridsize = 0;
    OrlaxEngine::Vector4 foCorners0, foCorners1, foCorners2, foCorners3;
    OrlaxEngine::Plane basePlane;
    OrlaxEngine::Camera* projectorCamera = nullptr;
    float offsetToGridPlane = 0;
    std::array<OrlaxEngine::Vector3, 8> frustum{};
    // Collected points; more than the 20 a convex frustum can give arise only when a plane passes
    // exactly through corners, so the list grows rather than overflowing.
    std::vector<OrlaxEngine::Vector3> proj_points;
    static const int cube[24];

    void Init() override;
    void GenMesh();
    void ExecuteProjectedGrid(OrlaxEngine::Rendering::ScriptableRenderContext& context,
                              OrlaxEngine::Camera* camera);
    bool GetMinMax(OrlaxEngine::Matrix4x4& range, OrlaxEngine::Camera& cam);
    OrlaxEngine::Vector4 CalculeLocalPosition(OrlaxEngine::Vector2 uv, const OrlaxEngine::Matrix4x4& m) const;
    void ProjectToWorld(OrlaxEngine::Vector3& vert, float u, float v) const;
    float UpdateCameraPlane(float fAdd, const OrlaxEngine::Camera& cam) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    int m_subscription = -1;
};

class OceanLodTest : public OrlaxEngine::Component {
public:
    static constexpr const char* exampleFeatureKeyword = "_OCEAN_LOW";

protected:
    void Update() override;
};

}  // namespace OrvaneOcean
