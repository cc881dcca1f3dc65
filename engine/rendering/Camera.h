#pragma once
// A camera on a scene object. The headless player draws nothing, but the projection maths is
// real: world, viewport and screen points convert both ways and rays leave the near plane.
// Screen space is in pixels from the lower left of the target (the screen, or the target
// texture when set); viewport space is 0..1 over the camera's rect; z is the distance along
// the camera's forward axis.
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/maths/Color.h"
#include "engine/maths/Matrix4x4.h"
#include "engine/maths/Ray.h"
#include "engine/maths/Rect.h"
#include "engine/maths/Vector4.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class CameraType { Game = 1, SceneView = 2, Preview = 4, VR = 8, Reflection = 16 };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float depth = 0.0f;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192156866f, 0.3019608f, 0.4745098f, 0.0f};
    std::shared_ptr<Texture> targetTexture;
    CameraType cameraType = CameraType::Game;
    bool allowHDR = true;
    bool allowMSAA = true;
    bool useOcclusionCulling = true;
    Rect rect{0, 0, 1, 1};   // normalised viewport in the target
    int rendererIndex = -1;  // the pipeline renderer this camera uses; -1: the default one

    // The camera tagged "MainCamera" that is enabled on an active object, first made first.
    static Camera* main();
    // Enabled cameras on active objects, in creation order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the pixel rect unless set.
    float aspect() const;
    void SetAspect(float aspect) { m_aspect = aspect; }
    void ResetAspect() { m_aspect.reset(); }

    // Camera space is GL style: right-handed, looking down -z.
    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m) { m_worldToCamera = m; }
    void ResetWorldToCameraMatrix() { m_worldToCamera.reset(); }
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m) { m_projection = m; }
    void ResetProjectionMatrix() { m_projection.reset(); }
    Matrix4x4 nonJitteredProjectionMatrix() const { return projectionMatrix(); }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point (z ignored).
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    // The projection with its near plane replaced by clipPlane (camera space, GL style), the
    // oblique near-plane clipping of reflections and portals.
    Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane) const;

    // Every setting of other (not the object placement).
    void CopyFrom(const Camera& other);

private:
    std::optional<float> m_aspect;
    std::optional<Matrix4x4> m_worldToCamera;
    std::optional<Matrix4x4> m_projection;
};

}  // namespace OrlaxEngine
