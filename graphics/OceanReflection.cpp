/*
 * Before a camera renders, this code draws the scene mirrored at the water, close to y = 0, into a
 * texture for the ocean material, and moves a thin grid in front of the camera. Both components
 * hook beginCameraRendering in OnEnable and unhook in OnDisable; an m_subscription below 0 means
 * not hooked. For the reflection, control runs from the callback through UpdateReflectionCamera,
 * which sets pose, view and clipped projection, to the render and then to the material. Culling,
 * fog and LOD settings are global, so they are changed for that render and put back afterwards.
 */
#include "graphics/OceanReflection.h"

#include <stdexcept>

#include "engine/objects/LayerMask.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Recorder.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/rendering/Shader.h"
#include "engine/runtime/Application.h"

namespace OrvaneOcean {

using namespace OrlaxEngine;
using namespace OrlaxEngine::Rendering;

Ref<Camera> OceanPlanarReflection::m_ReflectionCamera;

OceanPlanarReflection::OceanPlanarReflection()
    : planarReflectionTextureID(Shader::PropertyToID("_PlanarReflectionLeft")),
      planarReflectionsEnabledID(Shader::PropertyToID("_PlanarReflectionsEnabled")) {}

// Without a MeshRenderer nothing is hooked, so no reflection is drawn. The layer masks are filled
// before the subscription because the callback relies on them.
void OceanPlanarReflection::OnEnable() {
    if (!OceanRenderer) OceanRenderer = GetComponent<MeshRenderer>();
    if (!OceanRenderer) return;
    if (auto m = OceanRenderer->sharedMaterial()) m->SetFloat(planarReflectionsEnabledID, 1);
    // These are bit masks, not layer indices, so they can be combined with a culling mask
    // directly.
    waterLayer = LayerMask::GetMask({"Water"});
    uiLayer = LayerMask::GetMask({"UI"});
    if (m_subscription < 0)
        m_subscription = RenderPipelineManager::beginCameraRendering().Add(
            [this](ScriptableRenderContext& ctx, Camera* cam) { ExecutePlanarReflections(ctx, cam); });
}

// Unhooks first, so that no callback can rebuild the camera or texture being torn down. The camera
// is static and shared by all instances; whichever one renders next creates it again.
void OceanPlanarReflection::Cleanup() {
    if (m_subscription >= 0) RenderPipelineManager::beginCameraRendering().Remove(m_subscription);
    m_subscription = -1;
    if (Camera* cam = m_ReflectionCamera.Get()) {
        // Detached before the texture goes back to the pool below, so the camera does not keep a
        // target that may be handed to another user.
        cam->targetTexture = nullptr;
        if (Application::isEditor())
            Object::DestroyImmediate(cam->zorvid());
        else
            Object::Destroy(cam->zorvid());
    }
    m_ReflectionCamera.Reset();
    if (m_ReflectionTexture) {
        RenderTexture::ReleaseTemporary(m_ReflectionTexture);
        m_ReflectionTexture.reset();
    }
}

float OceanPlanarReflection::GetScaleValue() const {
    float v;
    switch (m_settings.m_ResolutionMultiplier) {
        case ResolutionMulltiplier::Full:
            v = 1;
            break;
        case ResolutionMulltiplier::Half:
            v = 0.5f;
            break;
        case ResolutionMulltiplier::Third:
            v = 0.33f;
            break;
        case ResolutionMulltiplier::Quarter:
            v = 0.25f;
            break;
        default:
            v = 0.5f;
    }
    // Outside the Windows editor the factor is capped at one half: Full gives 0.5 there, while
    // Third stays at 0.33.
    if (Application::platform() != RuntimePlatform::WindowsEditor) v = std::min(v, 0.5f);
    return v;
}

// Truncates to whole pixels: a 1920 × 1080 camera at render scale 1 with Third gives 633 × 356.
std::pair<int, int> OceanPlanarReflection::ReflectionResolution(const Camera& cam, float scale) const {
    const float s = GetScaleValue();
    return {static_cast<int>(s * (static_cast<float>(cam.pixelWidth()) * scale)),
            static_cast<int>(s * (static_cast<float>(cam.pixelHeight()) * scale))};
}

// Builds the mirror matrix for the plane n·x + w = 0, where (x, y, z) of p is n and must have unit
// length. With n = (0, 1, 0) and w = -0.07, row 1 gives y' = -y + 0.14, so height 0.07 stays put
// and height 1 goes to -0.86.
void OceanPlanarReflection::CalculateReflectionMatrix(Matrix4x4& m, Vector4 p) {
    m.SetRow(0, {1 - 2 * p.x * p.x, -2 * p.x * p.y, -2 * p.x * p.z, -2 * p.w * p.x});
    m.SetRow(1, {-2 * p.x * p.y, 1 - 2 * p.y * p.y, -2 * p.y * p.z, -2 * p.w * p.y});
    m.SetRow(2, {-2 * p.x * p.z, -2 * p.y * p.z, 1 - 2 * p.z * p.z, -2 * p.w * p.z});
    m.SetRow(3, {0, 0, 0, 1});
}

// Returns the plane in the camera's own space, with w chosen so that points on it give zero. It
// reads the camera's current view matrix, which must therefore be set beforehand. A sideSign of -1
// would flip which side counts as positive.
Vector4 OceanPlanarReflection::CameraSpacePlane(const Camera& cam, Vector3 pos, Vector3 normal,
                                                float sideSign) const {
    const Vector3 q = pos + normal * m_settings.m_ClipPlaneOffset;
    const Matrix4x4 m = cam.worldToCameraMatrix();
    const Vector3 qc = m.MultiplyPoint(q);
    Vector3 n = m.MultiplyVector(normal);
    const float len = n.magnitude();
    // A normal too short to normalise becomes zero instead of causing a division by almost
    // nothing.
    n = (len > 0.00001f ? n / len : Vector3::zero()) * sideSign;
    return {n.x, n.y, n.z, -Vector3::Dot(qc, n)};
}

void OceanPlanarReflection::UpdateCamera(const Camera& src, Camera* dest) {
    if (!dest) return;
    dest->CopyFrom(src);
    dest->transform()->SetPositionAndRotation(src.transform()->position(), src.transform()->rotation());
    dest->zorvid()->SetLayer(src.zorvid()->layer());
    dest->useOcclusionCulling = false;
}

// The new camera is disabled, so it draws only when the reflection code asks the pipeline to
// render it. The m_Shadows setting is read here, at creation, so a later change needs a new camera
// to take effect.
Camera* OceanPlanarReflection::CreateMirrorObjects(Camera& currentCamera) {
    Zorvid* z = Zorvid::Create("Planar Refl Camera id" + std::to_string(GetInstanceID()) + " for " +
                               std::to_string(currentCamera.GetInstanceID()));
    Camera* cam = z->AddComponent<Camera>();
    auto* extra = z->AddComponent<OrlaxEngine::Rendering::UniversalAdditionalCameraData>();
    extra->requiresDepthTexture = false;
    extra->requiresColorTexture = false;
    extra->renderShadows = m_settings.m_Shadows;
    z->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    cam->allowMSAA = currentCamera.allowMSAA;
    cam->allowHDR = currentCamera.allowHDR;
    cam->depth = -10;
    cam->SetEnabled(false);
    z->hideFlags = HideFlags::HideAndDontSave;
    return cam;
}

void OceanPlanarReflection::UpdateReflectionCamera(Camera& realCamera) {
    // The reference tests as empty both on first use and after the camera's object has been
    // destroyed.
    if (!m_ReflectionCamera) m_ReflectionCamera = CreateMirrorObjects(realCamera);
    Camera* const reflectionCamera = m_ReflectionCamera.Get();
    UpdateCamera(realCamera, reflectionCamera);
    const Vector3 pos = Vector3::zero(), n = Vector3::up();
    // The offset raises the mirror plane: with the default 0.07 it lies at y = 0.07.
    const float d = -Vector3::Dot(n, pos) - m_settings.m_ClipPlaneOffset;
    Matrix4x4 reflection;
    CalculateReflectionMatrix(reflection, {n.x, n.y, n.z, d});
    Vector3 f = realCamera.transform()->forward();
    f.y = -f.y;
    reflectionCamera->transform()->SetRotation(Quaternion::LookRotation(f));
    // The reflection is applied to world points first, then the real camera's view. This must
    // precede CameraSpacePlane, which reads the matrix back.
    reflectionCamera->SetWorldToCameraMatrix(realCamera.worldToCameraMatrix() * reflection);
    // Lowered by 0.1 here and raised by the clip offset inside the call, the plane ends up at y =
    // -0.03 by default. The oblique projection uses it as the near plane, cutting away what lies
    // beyond the water surface.
    const Vector4 clip = CameraSpacePlane(*reflectionCamera, pos - n * 0.1f, n, 1);
    reflectionCamera->SetProjectionMatrix(realCamera.CalculateObliqueMatrix(clip));
    // The water is left out so that it does not appear in its own reflection.
    reflectionCamera->cullingMask = m_settings.m_ReflectLayers & ~waterLayer;
    const Vector3 rp = realCamera.transform()->position();
    reflectionCamera->transform()->SetPosition({rp.x, -rp.y, rp.z});
}

// Reflection cameras, orthographic scene views and game cameras other than the main one get no
// reflection. The hidden camera takes over the caller's type below, so as a game camera it is
// turned away by the last of these tests.
void OceanPlanarReflection::ExecutePlanarReflections(ScriptableRenderContext&, Camera* camera) {
    if (!camera || camera->cameraType == CameraType::Reflection) return;
    if (camera->cameraType == CameraType::SceneView && camera->orthographic) return;
    if (camera->cameraType == CameraType::Game && camera != Camera::main()) return;

    const bool culling = GL::invertCulling();
    // Mirroring reverses the winding of triangles, so without this the back faces would be drawn
    // instead of the front ones.
    GL::SetInvertCulling(!culling);
    auto& rs = RenderSettings::current();
    const bool fog = rs.fog;
    rs.fog = false;
    auto& q = QualitySettings::current();
    const int maxLod = q.maximumLODLevel;
    const float lodBias = q.lodBias;
    q.maximumLODLevel = 0;
    // Halving the bias makes objects switch to coarser detail sooner, which keeps the extra render
    // cheaper.
    q.lodBias = lodBias * 0.5f;

    UpdateReflectionCamera(*camera);
    Camera* const reflectionCamera = m_ReflectionCamera.Get();
    reflectionCamera->cameraType = camera->cameraType;
    const RenderPipeline* pipeline = RenderPipeline::current();
    const auto [w, h] = ReflectionResolution(*camera, pipeline ? pipeline->renderScale : 1.0f);
    // The pooled texture is kept between frames and exchanged only when the wanted size changes,
    // for instance after a window resize.
    if (!m_ReflectionTexture || m_ReflectionTexture->width != w || m_ReflectionTexture->height != h) {
        if (m_ReflectionTexture) RenderTexture::ReleaseTemporary(m_ReflectionTexture);
        m_ReflectionTexture = RenderTexture::GetTemporary(
            w, h, 16, camera->allowHDR ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default);
    }
    reflectionCamera->targetTexture = m_ReflectionTexture;
    const int mask = reflectionCamera->cullingMask;
    if (mask != 0 && mask != uiLayer) {
        if (RenderPipeline* p = RenderPipeline::current()) p->Render({reflectionCamera});
    } else {
        // Nothing to draw: only clear as the camera's clear flags say.
        std::string what;
        const auto flags = reflectionCamera->clearFlags;
        if (flags != CameraClearFlags::Nothing) what += "depth";
        if (flags == CameraClearFlags::SolidColor) {
            what += " colour";
            for (int y = 0; y < m_ReflectionTexture->height; ++y)
                for (int x = 0; x < m_ReflectionTexture->width; ++x)
                    m_ReflectionTexture->SetPixelAt(x, y, Color32(reflectionCamera->backgroundColor));
        }
        if (flags == CameraClearFlags::Skybox) what += " skybox";
        Recorder::Add("camera", reflectionCamera->name(), "Clear", what);
    }
    // Restored from the saved values rather than from defaults, since the caller may have had
    // culling inverted already.
    GL::SetInvertCulling(culling);
    rs.fog = fog;
    q.maximumLODLevel = maxLod;
    q.lodBias = lodBias;
    if (OceanRenderer && OceanRenderer->sharedMaterial())
        OceanRenderer->sharedMaterial()->SetTexture(planarReflectionTextureID, m_ReflectionTexture);
}

// Builds a strip one unit square, centred on the origin in x and z, of 64 cells by 1: 130 vertices
// and 384 indices.
void UnderwaterEffect::Start() {
    _rend = GetComponent<Renderer>();
    auto* f = GetComponent<MeshFilter>();
    if (!f && zorvid()) f = zorvid()->AddComponent<MeshFilter>();
    if (f) f->sharedMesh = Mesh2DGrid(0, 2, -0.5f, -0.5f, 1, 1, GEOM_HORIZ_DIVISIONS, 1);
}

void UnderwaterEffect::OnEnable() {
    if (m_subscription < 0)
        m_subscription = RenderPipelineManager::beginCameraRendering().Add(
            [this](ScriptableRenderContext& ctx, Camera* cam) { ExecuteCheckUnder(ctx, cam); });
}

void UnderwaterEffect::OnDisable() {
    if (m_subscription >= 0) RenderPipelineManager::beginCameraRendering().Remove(m_subscription);
    m_subscription = -1;
}

// Runs for every camera without filtering, so position and material values suit the camera about
// to render. Until Start has found the renderer, it does nothing.
void UnderwaterEffect::ExecuteCheckUnder(ScriptableRenderContext&, Camera* camera) {
    if (!_rend || !camera) return;
    _rend->SetEnabled(true);
    transform()->SetPosition(camera->transform()->position() + camera->transform()->forward());
    if (auto m = _rend->sharedMaterial()) {
        m->SetFloat("_OceanHeight", oceanHeight);
        m->SetFloat("_HeightOffset", 0);
    }
}

// Lays the grid along axes dim0 and dim1, leaving the third at 0. The axes should differ, as the
// second write would otherwise replace the first, and both division counts must be at least 1
// because they are divisors.
std::shared_ptr<Mesh> UnderwaterEffect::Mesh2DGrid(int dim0, int dim1, float start0, float start1,
                                                   float width0, float width1, int divs0, int divs1) {
    if (dim0 < 0 || dim0 > 2 || dim1 < 0 || dim1 > 2)
        throw std::out_of_range("Index out of range: axis number");
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    for (int i = 0; i <= divs1; ++i)
        for (int j = 0; j <= divs0; ++j) {
            float c[3] = {0, 0, 0};
            c[dim0] = width0 / static_cast<float>(divs0) * static_cast<float>(j) + start0;
            c[dim1] = width1 / static_cast<float>(divs1) * static_cast<float>(i) + start1;
            vertices.push_back({c[0], c[1], c[2]});
            uvs.push_back({static_cast<float>(j) / static_cast<float>(divs0),
                           static_cast<float>(i) / static_cast<float>(divs1)});
        }
    std::vector<int> tris(static_cast<std::size_t>(6 * divs0 * divs1));
    for (int r = 0; r < divs1; ++r)
        for (int k = 0; k < divs0; ++k) {
            // Corner a lies in this row and b in the next. With divs0 = 64 the first cell has a =
            // 0 and b = 65, giving triangles 0, 66, 1 and 0, 65, 66, which share a diagonal and a
            // winding.
            const int a = k + r * (divs0 + 1), b = k + (r + 1) * (divs0 + 1);
            const std::size_t at = static_cast<std::size_t>(6 * (k + r * divs0));
            const int cell[6] = {a, b + 1, a + 1, a, b, b + 1};
            std::copy(std::begin(cell), std::end(cell), tris.begin() + static_cast<long>(at));
        }
    auto mesh = std::make_shared<Mesh>("Grid2D_" + std::to_string(divs0) + "x" + std::to_string(divs1));
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(0, std::move(uvs));
    mesh->SetTriangles(tris);
    // Set far larger than the grid, so that culling by bounds does not drop it if a shader moves
    // its vertices.
    mesh->bounds = Bounds(Vector3::zero(), {100, 100, 100});
    return mesh;
}

}  // namespace OrvaneOcean
