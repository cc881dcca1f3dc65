#pragma once
// The ocean's planar reflection (the scene mirrored in the water, rendered by one hidden camera
// into a pooled texture before the main camera renders) and the underwater strip kept one unit
// ahead of every camera.
#include <memory>

#include "engine/maths/Matrix4x4.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Mesh.h"
#include "engine/rendering/RenderPipeline.h"
#include "engine/rendering/RenderTexture.h"
#include "engine/rendering/Renderer.h"

namespace OrvaneOcean {

enum class ResolutionMulltiplier { Full = 0, Half = 1, Third = 2, Quarter = 3 };

class OceanPlanarReflection : public OrlaxEngine::Component {
public:
    struct PlanarReflectionSettings {
        ResolutionMulltiplier m_ResolutionMultiplier = ResolutionMulltiplier::Third;
        float m_ClipPlaneOffset = 0.07f;
        int m_ReflectLayers = -1;
        bool m_SSR = false;
        bool m_Shadows = false;
    } m_settings;

    // Weak: a scene unload may take the camera's object with it; the next render makes another.
    static OrlaxEngine::Ref<OrlaxEngine::Camera> m_ReflectionCamera;
    int m_TextureSize[2] = {256, 128};
    std::shared_ptr<OrlaxEngine::RenderTexture> m_ReflectionTexture;
    int planarReflectionTextureID;
    int planarReflectionsEnabledID;
    int m_OldReflectionTextureSize[2] = {0, 0};
    int waterLayer = -1;
    int uiLayer = -1;
    OrlaxEngine::Ref<OrlaxEngine::MeshRenderer> OceanRenderer;  // none once destroyed

    OceanPlanarReflection();
    void Cleanup();
    void ExecutePlanarReflections(OrlaxEngine::Rendering::ScriptableRenderContext& context,
                                  OrlaxEngine::Camera* camera);
    void UpdateReflectionCamera(OrlaxEngine::Camera& realCamera);
    OrlaxEngine::Camera* CreateMirrorObjects(OrlaxEngine::Camera& currentCamera);
    static void UpdateCamera(const OrlaxEngine::Camera& src, OrlaxEngine::Camera* dest);
    static void CalculateReflectionMatrix(OrlaxEngine::Matrix4x4& m, OrlaxEngine::Vector4 plane);
    OrlaxEngine::Vector4 CameraSpacePlane(const OrlaxEngine::Camera& cam, OrlaxEngine::Vector3 pos,
                                          OrlaxEngine::Vector3 normal, float sideSign) const;
    float GetScaleValue() const;
    std::pair<int, int> ReflectionResolution(const OrlaxEngine::Camera& cam, float scale) const;
    static OrlaxEngine::Vector3 ReflectPosition(OrlaxEngine::Vector3 pos) { return {pos.x, -pos.y, pos.z}; }
    static bool Int2Compare(const int a[2], const int b[2]) { return a[0] == b[0] && a[1] == b[1]; }

protected:
    void OnEnable() override;
    void OnDisable() override { Cleanup(); }

private:
    int m_subscription = -1;
};

class UnderwaterEffect : public OrlaxEngine::Component {
public:
    int _guid = 0;
    static constexpr int GEOM_HORIZ_DIVISIONS = 64;
    float oceanHeight = 0;
    OrlaxEngine::Renderer* _rend = nullptr;

    void ExecuteCheckUnder(OrlaxEngine::Rendering::ScriptableRenderContext& context,
                           OrlaxEngine::Camera* camera);
    // Throws std::out_of_range for an axis number other than 0, 1 or 2.
    static std::shared_ptr<OrlaxEngine::Mesh> Mesh2DGrid(int dim0, int dim1, float start0, float start1,
                                                         float width0, float width1, int divs0, int divs1);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_subscription = -1;
};

}  // namespace OrvaneOcean
