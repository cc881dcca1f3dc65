/*
 * Converts points and rays between world, camera, viewport and screen space, and keeps the list of
 * live cameras from which the main one is picked. World conversions rest on two matrices,
 * world-to-camera and projection, each worked out afresh on a call unless an override is set. The
 * projection takes its aspect from the pixel rect by default, so a resized target shows up in the
 * next call with no cache to refresh. The screen conversions add the pixel-rect step to the
 * viewport ones.
 */
#include "engine/rendering/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Screen.h"

namespace OrlaxEngine {
namespace {

// Holds plain pointers and owns none: the constructor adds and the destructor removes. Being a
// local static, it is made on first use, so a camera built during static initialisation finds it
// ready.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Zero stays zero, so a plane with no tilt along an axis picks the middle of that axis instead of
// a corner.
float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

}  // namespace

Camera::Camera() {
    Registry().push_back(this);
}

Camera::~Camera() {
    std::erase(Registry(), this);
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(targetTexture ? targetTexture->width : Screen::width());
    float h = static_cast<float>(targetTexture ? targetTexture->height : Screen::height());
    // The viewport rect is clipped to the target.
    float x0 = std::clamp(rect.xMin(), 0.0f, 1.0f), x1 = std::clamp(rect.xMax(), 0.0f, 1.0f);
    float y0 = std::clamp(rect.yMin(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
    // A rect with x 0.5 and width 1 is cut at the right edge: on a target 1920 wide it gives x 960
    // and width 960.
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width);
}
int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height);
}

float Camera::aspect() const {
    if (m_aspect) return *m_aspect;
    Rect r = pixelRect();
    // A rect with no height gives 1 instead of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (m_worldToCamera) return *m_worldToCamera;
    Matrix4x4 flip = Matrix4x4::Scale({1, 1, -1});
    Transform* t = transform();
    if (!t) return flip;
    // Placement without scale: the camera's view does not stretch with its object.
    Matrix4x4 placement = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    // The inverse applies first, taking world to object space, then the flip negates z: for an
    // unturned camera at the origin, (0, 0, 5) becomes (0, 0, -5), which is in front.
    return flip * placement.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (m_projection) return *m_projection;
    if (orthographic) {
        // With size 5 and aspect 2 the view spans -10..10 across and -5..5 up.
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    // The returned z is positive in front of the camera and negative behind it. Callers need that
    // sign, since x and y after the divide by w do not tell the sides apart.
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    // A point on the camera plane projects to infinity: the result is not finite.
    return {(clip.x / clip.w + 1.0f) * 0.5f, (clip.y / clip.w + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width != 0 ? (s.x - r.x) / r.width : 0.0f, r.height != 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    // The point of the view ray at distance v.z along the camera's forward axis.
    const Matrix4x4 invProj = projectionMatrix().inverse();
    const Vector3 nearView = invProj.MultiplyPoint({v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f, -1.0f});
    const Vector3 farView = invProj.MultiplyPoint({v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f, 1.0f});
    const float dz = farView.z - nearView.z;
    // Finds where between the two ends the depth is reached: with planes 0.3 and 1000, v.z = 10
    // gives (-10 + 0.3) / -999.7, about 0.0097. Depths outside the planes give t below 0 or above
    // 1, hence the unclamped lerp.
    const float t = dz != 0 ? (-v.z - nearView.z) / dz : 0.0f;
    const Vector3 view = Vector3::LerpUnclamped(nearView, farView, t);
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    // Both ends are unprojected, rather than starting at the camera's position, so an orthographic
    // camera gets its parallel rays from the same code.
    const Matrix4x4 invProj = projectionMatrix().inverse();
    const Matrix4x4 toWorld = cameraToWorldMatrix();
    const Vector3 nearPoint =
        toWorld.MultiplyPoint3x4(invProj.MultiplyPoint({v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f, -1.0f}));
    const Vector3 farPoint =
        toWorld.MultiplyPoint3x4(invProj.MultiplyPoint({v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f, 1.0f}));
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

Matrix4x4 Camera::CalculateObliqueMatrix(Vector4 clipPlane) const {
    // Lengyel: move the near plane onto clipPlane, keeping the far corner opposite it.
    Matrix4x4 p = projectionMatrix();
    const Vector4 q = p.inverse() * Vector4(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f);
    // The scale makes the dot of c and q equal 2. Row 2 becomes c minus row 3, so at q, where w is
    // 1, z is 2 - 1 = 1 and q stays on the far plane. A point on clipPlane has dot 0 with c, so
    // its z is -w, the near plane.
    const Vector4 c = clipPlane * (2.0f / Vector4::Dot(clipPlane, q));
    p.m[2][0] = c.x - p.m[3][0];
    p.m[2][1] = c.y - p.m[3][1];
    p.m[2][2] = c.z - p.m[3][2];
    p.m[2][3] = c.w - p.m[3][3];
    return p;
}

void Camera::CopyFrom(const Camera& o) {
    depth = o.depth;
    fieldOfView = o.fieldOfView;
    nearClipPlane = o.nearClipPlane;
    farClipPlane = o.farClipPlane;
    orthographic = o.orthographic;
    orthographicSize = o.orthographicSize;
    cullingMask = o.cullingMask;
    clearFlags = o.clearFlags;
    backgroundColor = o.backgroundColor;
    targetTexture = o.targetTexture;
    cameraType = o.cameraType;
    allowHDR = o.allowHDR;
    allowMSAA = o.allowMSAA;
    useOcclusionCulling = o.useOcclusionCulling;
    rect = o.rect;
    // Overrides are copied set or unset: one that o lacks is cleared here, and a fixed view matrix
    // from o stops this camera from following its own transform.
    m_aspect = o.m_aspect;
    m_worldToCamera = o.m_worldToCamera;
    m_projection = o.m_projection;
}

}  // namespace OrlaxEngine
