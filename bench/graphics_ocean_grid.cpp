// The projected grid's per-camera evaluation for five poses, with the call recorder off as in the
// product, against the same computation on plain values (no scene objects, the same matrices,
// rays and planes) whose corners are checked against the grid's first; and the grid mesh built
// once against filling the same vertex and index arrays in plain vectors.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Recorder.h"
#include "engine/rendering/Renderer.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "graphics/OceanGrid.h"
#include "support/RatioReporter.h"

using namespace OrlaxEngine;

namespace {

struct Scene {
    // The clock is declared before the player because members are built in this order and the
    // player takes the clock.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
    OrvaneOcean::OceanProjectedGrid* grid = nullptr;
    Camera* cam = nullptr;
    Scene() {
        Debug::SetEcho(false);
        Recorder::SetEnabled(false);
        Zorvid* z = Zorvid::Create("Ocean");
        z->AddComponent<MeshRenderer>();
        grid = z->AddComponent<OrvaneOcean::OceanProjectedGrid>();
        grid->oceanMaterial = std::make_shared<Material>("Ocean");
        clock->Advance(0.02);
        // The only step the player takes. The grid and its material exist by then, the camera is
        // added afterwards, and from here on the benchmarks call the grid directly.
        player.Step();
        Zorvid* c = Zorvid::Create("Cam");
        c->SetTag("MainCamera");
        cam = c->AddComponent<Camera>();
    }
};

// Built on first use inside main, not during the static registration of the benchmarks. All
// benchmarks share this one grid and camera.
Scene& S() {
    static Scene s;
    return s;
}

struct Pose {
    Vector3 pos, euler;
};
const Pose kPoses[5] = {{{0, 10, 0}, {30, 0, 0}},    // above
                        {{0, 200, 0}, {50, 0, 0}},   // far above
                        {{0, -3, 0}, {-20, 0, 0}},   // under water
                        {{0, 10, 0}, {0, 0, 0}},     // horizon
                        {{0, 10, 0}, {-90, 0, 0}}};  // looking up

// Moves the shared camera, so each benchmark has to place it before evaluating. Valid poses are 0
// to 4.
void Place(int pose) {
    S().cam->transform()->SetPositionAndRotation(kPoses[pose].pos, Quaternion::Euler(kPoses[pose].euler));
}

void BM_Grid_Evaluate(benchmark::State& state) {
    Place(static_cast<int>(state.range(0)));
    Rendering::ScriptableRenderContext ctx;
    for (auto _ : state) S().grid->ExecuteProjectedGrid(ctx, S().cam);
    state.SetItemsProcessed(state.iterations());
}

// The evaluation on plain values: the camera's settings and placement in, the four corners out.
struct PlainGrid {
    // Height of the water plane.
    float h = 0;
    // x scales the horizontal range, y extends the vertical range at its lower end, z scales the
    // far plane, and w is the least height of the projector above the water.
    Vector4 minBias{1, 1, 0.3f, 15};
    Vector3 gridPosition;  // where the grid was last placed; it carries the projector
    Vector4 corners[4];

    // Takes the far plane separately because Evaluate changes it, while field of view and near
    // plane come from the camera. The z scale of -1 turns the forward axis round between the view
    // and the projection.
    static Matrix4x4 ViewProjection(const Camera& settings, float aspect, float farPlane, Vector3 pos,
                                    Quaternion rot) {
        const Matrix4x4 proj =
            Matrix4x4::Perspective(settings.fieldOfView, aspect, settings.nearClipPlane, farPlane);
        return proj * (Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(pos, rot, Vector3::one()).inverse());
    }

    // Places a projector above the water, collects where its frustum meets a slab around the
    // surface, aims it at the water and fits a range round the collected points. Returns false,
    // leaving corners as they were, when nothing is in view or the aim misses the water.
    bool Evaluate(const Camera& settings, float aspect, Vector3 camPos, Quaternion camRot) {
        const Vector3 up = Vector3::up();
        const Plane base(up, Vector3{0, h, 0});
        Vector3 forward = camRot * Vector3::forward();
        // A perfectly level view would run parallel to the water and never meet it, so it is
        // tipped down very slightly. Pose 3 depends on this.
        if (forward.y == 0) forward.y -= 0.00001f;
        Quaternion rot = Quaternion::LookRotation(forward, camRot * Vector3::up());
        // Measured from the previous placement, so this has to come before gridPosition is
        // updated. The first evaluation after a sideways move can therefore differ from the next.
        Vector3 pos{camPos.x - gridPosition.x, camPos.y, camPos.z - gridPosition.z};
        gridPosition = {camPos.x, 0, camPos.z};
        const float offset = std::fabs(base.GetDistanceToPoint(pos));
        // More than one unit under water, the view is mirrored in the surface: in pose 2 the
        // height goes from -3 to 3 and the pitch from -20 to 20 degrees.
        if (camPos.y - h < -1) {
            Vector3 e = rot.eulerAngles();
            e.x = -e.x;
            rot = Quaternion::Euler(e);
            pos.y = 2 * h - pos.y;
        }
        float s, fAdd;
        // s is both the projector's height and half the slab's thickness. In pose 0 the offset of
        // 10 is raised to 15. In pose 1 the offset is 200, and a field of view of 60 degrees would
        // give 200 / cos 60 = 400. The limit of 89 degrees keeps the cosine above zero.
        if (offset < minBias.w) {
            pos = pos + up * (minBias.w - offset);
            s = minBias.w;
            fAdd = 0;
        } else {
            s = offset / std::cos(std::min(settings.fieldOfView, 89.0f) * 0.017453292f);
            pos = pos + up * (s - offset);
            fAdd = h + s;
        }
        const Plane upper(up, Vector3{0, h + s, 0}), lower(up, Vector3{0, h - s, 0});
        const float farPlane = std::max(settings.nearClipPlane, settings.farClipPlane + fAdd) * minBias.z;

        const Matrix4x4 inv = ViewProjection(settings, aspect, farPlane, pos, rot).inverse();
        // At most 32 points are stored: two for each of the 12 edges, plus the 8 corners.
        Vector3 frustum[8], points[40];
        int count = 0;
        for (int i = 0; i < 8; ++i)
            frustum[i] =
                inv.MultiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
        // Pairs of corner indices. Bits 0, 1 and 2 of an index select x, y and z, and the two ends
        // of an edge differ in exactly one bit.
        static const int edges[24] = {0, 1, 0, 2, 2, 3, 1, 3, 0, 4, 2, 6, 3, 7, 1, 5, 4, 6, 4, 5, 5, 7, 6, 7};
        for (int e = 0; e < 12; ++e) {
            const Vector3 a = frustum[edges[2 * e]], dir = frustum[edges[2 * e + 1]] - a;
            // With a unit direction the hit parameter is a distance, so a crossing beyond the
            // edge's length is rejected, apart from a small tolerance.
            const float len = dir.magnitude();
            Ray ray;
            ray.origin = a;
            ray.direction = len > 0.00001f ? dir / len : Vector3::zero();
            for (const Plane* pl : {&upper, &lower})
                if (auto t = pl->Raycast(ray);
                    t && static_cast<double>(len) + 0.00001 > static_cast<double>(*t))
                    points[count++] = a + ray.direction * *t;
        }
        for (const Vector3& c : frustum)
            if (upper.GetDistanceToPoint(c) * lower.GetDistanceToPoint(c) < 0) points[count++] = c;
        // Nothing lies in the slab, as when the whole frustum is above the upper plane. Past this
        // point there is at least one point to start the range from.
        if (count == 0) return false;

        const Vector3 pf = rot * Vector3::forward();
        Vector3 aim1;
        if (pf.y < 0) {
            auto t = base.Raycast(Ray(pos, pf));
            if (!t) return false;
            aim1 = pos + pf * *t;
        } else {
            // Looking upwards, the direction is reflected to point down, so that it can still
            // reach the water.
            Vector3 f = pf - up * (2 * pf.y);
            const float fl = f.magnitude();
            Ray ray;
            ray.origin = pos;
            ray.direction = fl > 0.00001f ? f / fl : Vector3::zero();
            auto t = base.Raycast(ray);
            if (!t) return false;
            aim1 = pos + ray.direction * *t;
        }
        // The second aim lies ahead of the camera by its own height, dropped onto the water. Steep
        // views favour the first aim and level ones the second. In pose 0 the weight is 0.5: the
        // aims are at z = 25.98 and 8.66, so the projector looks at 17.32.
        const Vector3 q = Vector3{0, camPos.y, 0} + forward * std::fabs(camPos.y - h);
        const Vector3 aim2 = q - up * (q.y - h);
        const float a = std::fabs(forward.y);
        const Vector3 look = aim1 * a + aim2 * (1 - a) - pos;
        // A vector of almost no length gives no direction, so the earlier rotation is kept.
        if (look.sqrMagnitude() > 9.9999994e-11f) rot = Quaternion::LookRotation(look);

        const Matrix4x4 vp = ViewProjection(settings, aspect, farPlane, pos, rot);
        float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        for (int i = 0; i < count; ++i) {
            // Each point is moved vertically onto the water before projection, so the range covers
            // the surface itself.
            const Vector3 p = vp.MultiplyPoint(points[i] - up * (points[i].y - h));
            if (i == 0) xmin = xmax = p.x, ymin = ymax = p.y;
            xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        }
        // Maps u and v from 0..1 to the range. With y from -0.5 to 0.7 and a bias of 1, v = 0
        // gives -1.5 and v = 1 gives 0.7, so only the lower end is extended.
        Matrix4x4 r = Matrix4x4::identity();
        r.SetRow(0, {(xmax - xmin) * minBias.x, 0, 0, xmin * minBias.x});
        r.SetRow(1, {0, (ymax - ymin) + minBias.y, 0, ymin - minBias.y});
        const Matrix4x4 range = vp.inverse() * r;
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int k = 0; k < 4; ++k) {
            // The line from near to far is cut with the water plane in homogeneous coordinates.
            // The corner keeps its w, which Vertex divides by only after interpolating.
            const Vector4 near = range * Vector4{uv[k].x, uv[k].y, -1, 1};
            const Vector4 far = range * Vector4{uv[k].x, uv[k].y, 1, 1};
            const float t =
                -(near.y + near.w * base.distance) / ((far.y - near.y) + (far.w - near.w) * base.distance);
            corners[k] = {near.x + (far.x - near.x) * t, near.y + (far.y - near.y) * t,
                          near.z + (far.z - near.z) * t, near.w + (far.w - near.w) * t};
        }
        return true;
    }
};

void BM_Grid_Plain(benchmark::State& state) {
    Place(static_cast<int>(state.range(0)));
    Camera& cam = *S().cam;
    PlainGrid plain;
    // Camera values are read before the loop, so access to scene objects is not timed.
    const Vector3 pos = cam.transform()->position();
    const Quaternion rot = cam.transform()->rotation();
    const float aspect = cam.aspect();
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain.Evaluate(cam, aspect, pos, rot));
        benchmark::DoNotOptimize(plain.corners);
    }
    state.SetItemsProcessed(state.iterations());
}

// Where the shader puts the grid vertex (u, v).
Vector3 Vertex(const Vector4 c[4], float u, float v) {
    // Dividing last matters: halfway between x = 0, w = 1 and x = 9, w = 3 lies 4.5 / 2 = 2.25,
    // whereas dividing first would give 1.5. The corner order is (0,0), (1,0), (0,1), (1,1).
    const Vector4 p = (c[0] * (1 - u) + c[1] * u) * (1 - v) + (c[2] * (1 - u) + c[3] * u) * v;
    return Vector3{p.x, p.y, p.z} / p.w;
}

// The grid's corners against the plain evaluation's, through the vertices they place.
bool PlainAgrees() {
    bool ok = true;
    Rendering::ScriptableRenderContext ctx;
    for (int pose = 0; pose < 5; ++pose) {
        Place(pose);
        auto* grid = S().grid;
        // This first run settles the grid's position for the pose. The plain version starts from
        // that position, and so does the second run below, whose corners are compared.
        grid->ExecuteProjectedGrid(ctx, S().cam);
        PlainGrid plain;
        plain.gridPosition = grid->transform()->position();
        const bool visible = plain.Evaluate(*S().cam, S().cam->aspect(), S().cam->transform()->position(),
                                            S().cam->transform()->rotation());
        grid->ExecuteProjectedGrid(ctx, S().cam);
        const bool shown = grid->GetComponent<MeshRenderer>()->enabled();
        double worst = 0;
        if (visible && shown) {
            const Vector4 mine[4] = {grid->foCorners0, grid->foCorners1, grid->foCorners2, grid->foCorners3};
            for (int u = 0; u <= 4; ++u)
                for (int v = 0; v <= 4; ++v) {
                    const Vector3 a = Vertex(mine, u / 4.0f, v / 4.0f),
                                  b = Vertex(plain.corners, u / 4.0f, v / 4.0f);
                    // The error is absolute for vertices within 1 unit of the origin and relative
                    // beyond: 0.1 at a distance of 2000 counts as 0.00005.
                    const double scale = std::max(1.0, static_cast<double>(b.magnitude()));
                    worst = std::max(worst, static_cast<double>((a - b).magnitude()) / scale);
                }
        }
        std::printf("pose %d: grid %s, plain %s, vertices within %.2g\n", pose, shown ? "shown" : "hidden",
                    visible ? "shown" : "hidden", worst);
        // Both must agree on visibility too. When either is hidden no corners are compared and
        // worst stays 0.
        ok = ok && visible == shown && worst < 1e-4;
    }
    return ok;
}

void BM_Mesh_Build(benchmark::State& state) {
    for (auto _ : state) S().grid->GenMesh();
    state.SetItemsProcessed(state.iterations());
}

void BM_Mesh_Vectors(benchmark::State& state) {
    const int n = 254;
    for (auto _ : state) {
        // The vectors are created inside the loop, so their allocation is timed. Reserving 65,025
        // vertices and 387,096 indices avoids any regrowth.
        std::vector<Vector3> v;
        v.reserve((n + 1) * (n + 1));
        for (int j = 0; j <= n; ++j)
            for (int k = 0; k <= n; ++k) v.push_back({j / float(n), 0, k / float(n)});
        std::vector<int> t;
        t.reserve(6 * n * n);
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const int a = j * (n + 1) + k;
                // Two triangles per cell, with n + 1 vertices to a row: the first cell gives 0,
                // 255, 1 and 255, 256, 1.
                t.insert(t.end(), {a, a + n + 1, a + 1, a + n + 1, a + n + 2, a + 1});
            }
        benchmark::DoNotOptimize(v.data());
        benchmark::DoNotOptimize(t.data());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// The range has to match the indices of kPoses.
BENCHMARK(BM_Grid_Evaluate)->DenseRange(0, 4);
BENCHMARK(BM_Grid_Plain)->DenseRange(0, 4);
BENCHMARK(BM_Mesh_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_Vectors)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!PlainAgrees()) {
        std::fprintf(stderr, "the plain evaluation disagrees with the grid\n");
        return 1;
    }
    return BenchSupport::RunWithRatios(argc, argv,
                                       {{"BM_Grid_Evaluate", "BM_Grid_Plain", "items_per_second"},
                                        {"BM_Mesh_Build", "BM_Mesh_Vectors", "items_per_second"}});
}
