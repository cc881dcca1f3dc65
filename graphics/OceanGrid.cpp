/*
 * Draws the water surface either as a plain mesh or as a grid projected from the camera's view.
 * For the projected grid, a camera callback fits a hidden projector to the part of the water slab
 * in view, turns that into a matrix from grid coordinates to world space, and passes the four
 * resulting corners to the material. LateUpdate refreshes the water plane and the mesh size that
 * the callback relies on. Corners stay homogeneous until they have been interpolated, and the
 * renderer is switched off for a camera that sees no water.
 */
#include "graphics/OceanGrid.h"

#include <cmath>

#include "engine/events/Input.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Shader.h"
#include "engine/runtime/Debug.h"

namespace OrvaneOcean {

using namespace OrlaxEngine;
using namespace OrlaxEngine::Rendering;

// Pairs of corner indices for the twelve frustum edges. Bits 0, 1 and 2 of an index stand for x, y
// and z, as in GetMinMax, so the ends of an edge differ in one bit: 3 and 7 differ only in depth.
const int OceanProjectedGrid::cube[24] = {0, 1, 0, 2, 2, 3, 1, 3, 0, 4, 2, 6,
                                          3, 7, 1, 5, 4, 6, 4, 5, 5, 7, 6, 7};

MeshRenderer* OceanNormalGrid::RendererOf() const {
    return GetComponent<MeshRenderer>();
}

void OceanNormalGrid::Init() {
    if (MeshRenderer* r = RendererOf()) {
        r->SetSharedMaterial(oceanMaterial);
        r->SetEnabled(true);
    }
}

void OceanNormalGrid::OnEnable() {
    if (MeshRenderer* r = RendererOf()) r->SetEnabled(true);
}

void OceanNormalGrid::OnDisable() {
    if (MeshRenderer* r = RendererOf()) r->SetEnabled(false);
}

void OceanNormalGrid::OnDestroy() {
    if (MeshRenderer* r = RendererOf()) r->SetEnabled(false);
}

void OceanNormalGrid::LateUpdate() {
    // The material may carry the keyword from a projected grid; this grid's vertices are already
    // in place and need it off.
    if (oceanMaterial) oceanMaterial->DisableKeyword("_PROJECTED_ON");
}

void OceanProjectedGrid::Init() {
    OceanNormalGrid::Init();
    Zorvid* p = Zorvid::Create("projectorCamera");
    projectorCamera = p->AddComponent<Camera>();
    p->transform()->SetParent(transform(), true);
    // The projector only supplies a projection and a placement; disabled and with an empty mask it
    // draws nothing itself.
    projectorCamera->SetEnabled(false);
    projectorCamera->cullingMask = 0;
    projectorCamera->targetTexture = nullptr;
    p->hideFlags = HideFlags::HideAndDontSave;
    // Twelve edges cut by two planes give up to 24 points; frustum corners may add more, and the
    // vector then grows.
    proj_points.reserve(24);
    GenMesh();
}

void OceanProjectedGrid::GenMesh() {
    const int n = usedGridSize;
    if (n < 1 || n > kMaxGridSize) {
        // (n + 1)² vertices must fit 16-bit indices; the grid keeps the mesh it has.
        Debug::LogError("OceanProjectedGrid usedGridSize " + std::to_string(n) + " is outside 1.." +
                        std::to_string(kMaxGridSize));
        // The rejected size is recorded as well, so LateUpdate doesn't retry and log the error
        // every frame.
        m_gridsize = static_cast<float>(n);
        return;
    }
    auto* filter = GetComponent<MeshFilter>();
    if (!filter && zorvid()) filter = zorvid()->AddComponent<MeshFilter>();
    if (!filter) return;
    filter->sharedMesh.reset();
    if (MeshRenderer* r = RendererOf()) {
        r->receiveShadows = false;
        r->shadowCastingMode = ShadowCastingMode::Off;
    }
    auto mesh = std::make_shared<Mesh>("OceanProjectedGrid");
    mesh->hideFlags = HideFlags::HideAndDontSave;
    m_gridsize = static_cast<float>(n);
    std::vector<Vector3> vertices;
    vertices.reserve(static_cast<std::size_t>((n + 1) * (n + 1)));
    // The vertices span the unit square and serve as interpolation weights between the four
    // corners, not as world positions.
    const float step = 1.0f / static_cast<float>(n);
    float x = 0;
    for (int j = 0; j <= n; ++j, x += step) {
        float z = 0;
        for (int k = 0; k <= n; ++k, z += step) vertices.push_back({x, 0, z});
    }
    std::vector<int> tris;
    tris.reserve(static_cast<std::size_t>(6 * n * n));
    // Row-major index: with n = 4, v(1, 2) is 7.
    auto v = [n](int j, int k) { return j * (n + 1) + k; };
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
            // The diagonal flips with the parity of k, so the quads don't all lean the same way.
            // Both splits keep the same winding; a change to one must preserve that, or half the
            // surface would face down.
            if (k % 2 == 0)
                tris.insert(tris.end(),
                            {v(j, k), v(j + 1, k), v(j, k + 1), v(j + 1, k), v(j + 1, k + 1), v(j, k + 1)});
            else
                tris.insert(tris.end(),
                            {v(j, k), v(j + 1, k + 1), v(j, k + 1), v(j + 1, k + 1), v(j, k), v(j + 1, k)});
        }
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(tris);
    // The unit square says nothing about where the water appears, so bounds taken from it would
    // get the grid culled.
    mesh->bounds = Bounds(Vector3::zero(), {100000, 100000, 100000});
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    filter->sharedMesh = mesh;
}

void OceanProjectedGrid::OnEnable() {
    OceanNormalGrid::OnEnable();
    // A negative id means not subscribed; the test prevents a second handler when already enabled.
    if (m_subscription < 0)
        m_subscription = RenderPipelineManager::beginCameraRendering().Add(
            [this](ScriptableRenderContext& ctx, Camera* cam) { ExecuteProjectedGrid(ctx, cam); });
}

void OceanProjectedGrid::OnDisable() {
    OceanNormalGrid::OnDisable();
    if (m_subscription >= 0) RenderPipelineManager::beginCameraRendering().Remove(m_subscription);
    m_subscription = -1;
}

void OceanProjectedGrid::OnDestroy() {
    // The handler captures this, so it must be gone before the object is. After OnDisable the id
    // is already -1 and nothing is removed twice.
    if (m_subscription >= 0) RenderPipelineManager::beginCameraRendering().Remove(m_subscription);
    m_subscription = -1;
    if (auto* f = GetComponent<MeshFilter>()) f->sharedMesh.reset();
    if (MeshRenderer* r = RendererOf()) r->SetEnabled(false);
}

void OceanProjectedGrid::LateUpdate() {
    // Rebuilt every frame so that a changed water height reaches the camera callbacks.
    basePlane = Plane(Vector3::up(), Vector3{0, usedOceanHeight, 0});
    if (m_gridsize != static_cast<float>(usedGridSize)) GenMesh();
}

float OceanProjectedGrid::UpdateCameraPlane(float fAdd, const Camera& cam) const {
    // Keeps the far plane from falling in front of the near plane when fAdd is strongly negative.
    return std::max(cam.nearClipPlane, cam.farClipPlane + fAdd);
}

void OceanProjectedGrid::ExecuteProjectedGrid(ScriptableRenderContext&, Camera* camera) {
    if (!camera) return;
    Matrix4x4 range = Matrix4x4::identity();
    MeshRenderer* r = RendererOf();
    const bool visible = GetMinMax(range, *camera);
    // Decided anew for each camera, so a camera that misses the water doesn't hide it from the
    // next one.
    if (r) r->SetEnabled(visible);
    if (!visible || !oceanMaterial) return;
    foCorners0 = CalculeLocalPosition({0, 0}, range);
    foCorners1 = CalculeLocalPosition({1, 0}, range);
    foCorners2 = CalculeLocalPosition({0, 1}, range);
    foCorners3 = CalculeLocalPosition({1, 1}, range);
    static const int center = Shader::PropertyToID("_FoCenter");
    static const int corners[4] = {Shader::PropertyToID("_FoCorners0"), Shader::PropertyToID("_FoCorners1"),
                                   Shader::PropertyToID("_FoCorners2"), Shader::PropertyToID("_FoCorners3")};
    const Vector3 cp = camera->transform()->position();
    // The corners are solved around x = z = 0, so the camera's horizontal position is passed
    // separately.
    oceanMaterial->SetVector(center, Vector4{cp.x, 0, cp.z, 0});
    oceanMaterial->EnableKeyword("_PROJECTED_ON");
    oceanMaterial->SetVector(corners[0], foCorners0);
    oceanMaterial->SetVector(corners[1], foCorners1);
    oceanMaterial->SetVector(corners[2], foCorners2);
    oceanMaterial->SetVector(corners[3], foCorners3);
}

namespace {
// The world-to-camera matrix of a placement without scale, looking down −z: the rigid inverse,
// which needs no general inversion.
Matrix4x4 ViewOf(Vector3 pos, Quaternion rot) {
    const Matrix4x4 r = Matrix4x4::Rotate(rot);
    Matrix4x4 v;
    for (int row = 0; row < 3; ++row) {
        const float s = row == 2 ? -1.0f : 1.0f;
        // Columns of the rotation become rows, since its transpose is its inverse. This holds only
        // for a unit quaternion, which is why GetMinMax normalises. With no rotation and pos.y =
        // 5, row 1 is (0, 1, 0, -5).
        const Vector3 axis{r.m[0][row], r.m[1][row], r.m[2][row]};
        v.m[row][0] = s * axis.x;
        v.m[row][1] = s * axis.y;
        v.m[row][2] = s * axis.z;
        v.m[row][3] = -s * Vector3::Dot(axis, pos);
    }
    return v;
}

// Its inverse, the camera-to-world matrix.
Matrix4x4 PlacementOf(Vector3 pos, Quaternion rot) {
    Matrix4x4 c = Matrix4x4::Rotate(rot);
    for (int row = 0; row < 3; ++row) c.m[row][2] = -c.m[row][2];
    c.m[0][3] = pos.x, c.m[1][3] = pos.y, c.m[2][3] = pos.z;
    return c;
}

// A perspective projection (off-centre allowed) inverts in closed form; anything else, such as
// an orthographic or a set matrix of another shape, takes the general inverse.
Matrix4x4 InverseProjection(const Matrix4x4& p) {
    const auto& m = p.m;
    // The zero tests are exact because the short form drops those entries entirely; the last three
    // guard its divisions.
    const bool perspective = m[0][1] == 0 && m[0][3] == 0 && m[1][0] == 0 && m[1][3] == 0 && m[2][0] == 0 &&
                             m[2][1] == 0 && m[3][0] == 0 && m[3][1] == 0 && m[3][3] == 0 && m[3][2] == -1 &&
                             m[0][0] != 0 && m[1][1] != 0 && m[2][3] != 0;
    if (!perspective) return p.inverse();
    Matrix4x4 inv = Matrix4x4::zero();
    inv.m[0][0] = 1 / m[0][0];
    inv.m[0][3] = m[0][2] / m[0][0];
    inv.m[1][1] = 1 / m[1][1];
    inv.m[1][3] = m[1][2] / m[1][1];
    // The projection sets w to -z, so z comes back as -w, and x and y follow by removing their
    // off-centre share.
    inv.m[2][3] = -1;
    inv.m[3][2] = 1 / m[2][3];
    inv.m[3][3] = m[2][2] / m[2][3];
    return inv;
}

bool IsPlainPlacement(const Transform& t) {
    const Quaternion r = t.localRotation();
    const Vector3 s = t.localScale();
    // Exact comparison: the shortcut treats the grid as a pure translation, so any rotation, scale
    // or parent must take the general path.
    return !t.parent() && r.x == 0 && r.y == 0 && r.z == 0 && r.w == 1 && s.x == 1 && s.y == 1 && s.z == 1;
}
}  // namespace

bool OceanProjectedGrid::GetMinMax(Matrix4x4& range, Camera& cam) {
    Camera* p = projectorCamera;
    if (!p) return false;
    const float h = usedOceanHeight;
    const Vector3 up = Vector3::up();
    Transform* ct = cam.transform();
    Transform* pt = p->transform();
    Transform* gt = transform();
    const Vector3 cp = ct->position();
    const Quaternion cr = ct->rotation();
    // The horizon: the projector would look along the plane. Lower the view a little: on a copy,
    // not the rendering camera, whose own view stays as the game set it.
    Vector3 camForward = cr * Vector3::forward();
    if (camForward.y == 0) camForward = Vector3{camForward.x, camForward.y - 0.00001f, camForward.z};

    p->CopyFrom(cam);
    // These settings follow CopyFrom so that the copied ones can't make the projector render.
    p->zorvid()->SetLayer(cam.zorvid()->layer());
    p->SetEnabled(false);
    p->cullingMask = 0;
    p->depth = -1;
    p->targetTexture = nullptr;

    // The projector is the grid's child: moving the grid carries it. The grid normally stands
    // unrotated at the top of its scene, where that is a translation; otherwise the transforms
    // do it.
    Quaternion rot = Quaternion::LookRotation(camForward, cr * Vector3::up());
    const Vector3 start{0, cp.y, 0};
    Vector3 pos;
    const bool plain = IsPlainPlacement(*gt) && pt->parent() == gt;
    if (plain) {
        const Vector3 carried = start - gt->localPosition();
        gt->SetLocalPosition({cp.x, 0, cp.z});
        // The projector is shifted by the grid's own move: a still camera gives (0, cp.y, 0),
        // while a grid going from x = 10 to x = 12 gives pos.x = 2.
        pos = carried + gt->localPosition();
        rot = Quaternion::Normalize(rot);
    } else {
        pt->SetRotation(rot);
        pt->SetPosition(start);
        gt->SetPosition({cp.x, 0, cp.z});
        gt->SetRotation(Quaternion::identity());
        gt->SetLocalScale({1, 1, 1});
        pos = pt->position();
        rot = pt->rotation();
    }

    offsetToGridPlane = std::fabs(basePlane.GetDistanceToPoint(pos));
    // More than one unit under water, the view is mirrored to above it by flipping the pitch and
    // reflecting the height: with h = 0, y = -5 becomes 5. The rest then handles one case.
    if (cp.y - h < -1) {
        Vector3 e = rot.eulerAngles();
        e.x = -e.x;
        rot = Quaternion::Normalize(Quaternion::Euler(e));
        pos.y = 2 * h - pos.y;
    }
    float s, fAdd;
    if (offsetToGridPlane < minBias.w) {
        // Close to the surface the projector is lifted: 0.5 above with minBias.w = 2, it rises by
        // 1.5.
        pos = pos + up * (minBias.w - offsetToGridPlane);
        s = minBias.w;
        fAdd = 0;
    } else {
        // A vertical field of view of 90° or more would make the slab infinite.
        const float c = std::cos(std::min(cam.fieldOfView, 89.0f) * 0.017453292f);
        // With a field of view of 60° and an offset of 10, s is 20, so the projector rises by 10
        // and the slab reaches 20 to either side of the water.
        s = offsetToGridPlane / c;
        pos = pos + up * (s - offsetToGridPlane);
        fAdd = h + s;
    }
    const Plane upper(up, Vector3{0, h + s, 0});
    const Plane lower(up, Vector3{0, h - s, 0});
    // Must precede reading the projection matrix, which depends on the far plane.
    p->farClipPlane = UpdateCameraPlane(fAdd, cam) * minBias.z;

    const Matrix4x4 proj = p->projectionMatrix();
    const Matrix4x4 projInverse = InverseProjection(proj);
    const Matrix4x4 inv = PlacementOf(pos, rot) * projInverse;
    // Unprojects the clip cube: index 5 (101) is (1, -1, 1), the right, lower, far corner.
    for (int i = 0; i < 8; ++i)
        frustum[static_cast<std::size_t>(i)] =
            inv.MultiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});

    proj_points.clear();
    for (int e = 0; e < 12; ++e) {
        const Vector3 a = frustum[static_cast<std::size_t>(cube[2 * e])],
                      b = frustum[static_cast<std::size_t>(cube[2 * e + 1])];
        const Vector3 dir = b - a;
        const float len = dir.magnitude();
        // A collapsed edge gets a zero direction in place of a division by almost nothing.
        const Vector3 unit = len > 0.00001f ? dir / len : Vector3::zero();
        for (const Plane* pl : {&upper, &lower}) {
            Ray ray;
            ray.origin = a;
            ray.direction = unit;
            // A hit counts only within the edge, give or take 0.00001. The sum is in double
            // because near 1000 floats lie about 0.00006 apart and the tolerance would vanish.
            if (auto t = pl->Raycast(ray); t && static_cast<double>(len) + 0.00001 > static_cast<double>(*t))
                proj_points.push_back(a + unit * *t);
        }
    }
    for (const Vector3& c : frustum)
        if (upper.GetDistanceToPoint(c) * lower.GetDistanceToPoint(c) < 0) proj_points.push_back(c);

    bool seen = !proj_points.empty();
    Vector3 aim1;
    const Vector3 pf = rot * Vector3::forward();
    if (seen && pf.y < 0) {
        auto t = basePlane.Raycast(Ray(pos, pf));
        seen = t.has_value();
        if (seen) aim1 = pos + pf * *t;
    } else if (seen) {
        // A view that isn't pointing down is mirrored vertically, so its ray can still meet the
        // water.
        Vector3 f = pf - up * (2 * pf.y);
        const float fl = f.magnitude();
        f = fl > 0.00001f ? f / fl : Vector3::zero();
        Ray ray;
        ray.origin = pos;
        ray.direction = f;
        auto t = basePlane.Raycast(ray);
        seen = t.has_value();
        if (seen) aim1 = pos + f * *t;
    }
    if (seen) {
        const float e = std::fabs(cp.y - h);
        const Vector3 q = Vector3{0, cp.y, 0} + camForward * e;
        const Vector3 aim2 = q - up * (q.y - h);
        const float a = std::fabs(camForward.y);
        // Towards the horizon aim1 runs far away while aim2 stays within the camera's height, so
        // the flatter the view, the more aim2 counts. With aim1 100 out, aim2 10 out in the same
        // direction and a = 0.1, the aim is 19 out.
        const Vector3 aim = aim1 * a + aim2 * (1 - a);
        const Vector3 look = aim - pos;
        // When the target coincides with pos there is no direction to look in, and the previous
        // rotation stays.
        if (look.sqrMagnitude() > 9.9999994e-11f) rot = Quaternion::Normalize(Quaternion::LookRotation(look));
    }
    // The projector keeps the placement reached, as it would have had it been moved step by step.
    if (plain) {
        pt->SetLocalPosition(pos - gt->localPosition());
        pt->SetLocalRotation(rot);
    } else {
        pt->SetPosition(pos);
        pt->SetRotation(rot);
    }
    if (!seen) return false;

    const Matrix4x4 vp = proj * ViewOf(pos, rot);
    for (Vector3& pnt : proj_points) {
        // Points are dropped onto the water plane before projecting, since the grid must cover the
        // surface, not the slab's full height. The view uses the new aim, unlike the frustum
        // above.
        pnt = pnt - up * (pnt.y - h);
        pnt = vp.MultiplyPoint(pnt);
    }
    // Reading the first point is valid because an empty list has already returned false.
    float xmin = proj_points[0].x, xmax = xmin, ymin = proj_points[0].y, ymax = ymin;
    for (const Vector3& pnt : proj_points) {
        if (pnt.x < xmin) xmin = pnt.x;
        if (pnt.x > xmax) xmax = pnt.x;
        if (pnt.y < ymin) ymin = pnt.y;
        if (pnt.y > ymax) ymax = pnt.y;
    }
    Matrix4x4 r = Matrix4x4::identity();
    // Maps u and v from 0..1 onto the bounding rectangle. x is scaled about the centre: -1..1 with
    // minBias.x = 1.1 becomes -1.1..1.1. y is extended only downwards: -0.4..0.6 with minBias.y =
    // 0.1 becomes -0.5..0.6.
    r.SetRow(0, {(xmax - xmin) * minBias.x, 0, 0, xmin * minBias.x});
    r.SetRow(1, {0, (ymax - ymin) + minBias.y, 0, ymin - minBias.y});
    r.SetRow(2, {0, 0, 1, 0});
    r.SetRow(3, {0, 0, 0, 1});
    // Read from right to left: grid coordinates to clip space, to camera space, to world space,
    // without dividing by w.
    range = PlacementOf(pos, rot) * (projInverse * r);
    return true;
}

Vector4 OceanProjectedGrid::CalculeLocalPosition(Vector2 uv, const Matrix4x4& m) const {
    const Vector4 a = m * Vector4{uv.x, uv.y, -1, 1};
    const Vector4 b = m * Vector4{uv.x, uv.y, 1, 1};
    const float d = basePlane.distance;
    // Finds where the line from near to far meets the plane, solving y + w·d = 0 in homogeneous
    // form. For water at 2 (d = -2), y from 10 to -6 and w = 1, t is 0.5 and y comes out as 2.
    const float t = -(a.y + a.w * d) / ((b.y - a.y) + (b.w - a.w) * d);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

void OceanProjectedGrid::ProjectToWorld(Vector3& vert, float u, float v) const {
    auto lerp4 = [](Vector4 p, Vector4 q, float t) {
        return Vector4{p.x * (1 - t) + q.x * t, p.y * (1 - t) + q.y * t, p.z * (1 - t) + q.z * t,
                       p.w * (1 - t) + q.w * t};
    };
    // Blends the corners first and divides by w last; dividing each corner beforehand would lose
    // the perspective spacing.
    const Vector4 c = lerp4(lerp4(foCorners0, foCorners1, u), lerp4(foCorners2, foCorners3, u), v);
    vert = Vector3{c.x, c.y, c.z} / c.w;
}

void OceanLodTest::Update() {
    if (Input::GetKeyDown(KeyCode::W)) Shader::EnableKeyword(exampleFeatureKeyword);
    // Tested second, so pressing both keys in one frame leaves the keyword off.
    if (Input::GetKeyDown(KeyCode::E)) Shader::DisableKeyword(exampleFeatureKeyword);
}

}  // namespace OrvaneOcean
