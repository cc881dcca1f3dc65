// The projected grid's per-camera evaluation for five poses, against the irreducible core of
// that work (one view-projection inverse and eight corner transforms), and the grid mesh built
// once against filling the same vertex and index arrays in plain vectors.
#include <benchmark/benchmark.h>

#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Renderer.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "graphics/OceanGrid.h"
#include "support/RatioReporter.h"

using namespace OrlaxEngine;

namespace {

struct Scene {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
    OrvaneOcean::OceanProjectedGrid* grid = nullptr;
    Camera* cam = nullptr;
    Scene() {
        Debug::SetEcho(false);
        Zorvid* z = Zorvid::Create("Ocean");
        z->AddComponent<MeshRenderer>();
        grid = z->AddComponent<OrvaneOcean::OceanProjectedGrid>();
        grid->oceanMaterial = std::make_shared<Material>("Ocean");
        clock->Advance(0.02);
        player.Step();
        Zorvid* c = Zorvid::Create("Cam");
        c->SetTag("MainCamera");
        cam = c->AddComponent<Camera>();
    }
};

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

void Place(int pose) {
    S().cam->transform()->SetPositionAndRotation(kPoses[pose].pos, Quaternion::Euler(kPoses[pose].euler));
}

void BM_Grid_Evaluate(benchmark::State& state) {
    Place(static_cast<int>(state.range(0)));
    Rendering::ScriptableRenderContext ctx;
    for (auto _ : state) S().grid->ExecuteProjectedGrid(ctx, S().cam);
    state.SetItemsProcessed(state.iterations());
}

void BM_Grid_Core(benchmark::State& state) {
    Place(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Matrix4x4 inv = (S().cam->projectionMatrix() * S().cam->worldToCameraMatrix()).inverse();
        Vector3 sum;
        for (int i = 0; i < 8; ++i)
            sum += inv.MultiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Mesh_Build(benchmark::State& state) {
    for (auto _ : state) S().grid->GenMesh();
    state.SetItemsProcessed(state.iterations());
}

void BM_Mesh_Vectors(benchmark::State& state) {
    const int n = 254;
    for (auto _ : state) {
        std::vector<Vector3> v;
        v.reserve((n + 1) * (n + 1));
        for (int j = 0; j <= n; ++j)
            for (int k = 0; k <= n; ++k) v.push_back({j / float(n), 0, k / float(n)});
        std::vector<int> t;
        t.reserve(6 * n * n);
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const int a = j * (n + 1) + k;
                t.insert(t.end(), {a, a + n + 1, a + 1, a + n + 1, a + n + 2, a + 1});
            }
        benchmark::DoNotOptimize(v.data());
        benchmark::DoNotOptimize(t.data());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_Grid_Evaluate)->DenseRange(0, 4);
BENCHMARK(BM_Grid_Core)->DenseRange(0, 4);
BENCHMARK(BM_Mesh_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_Vectors)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(argc, argv,
                                       {{"BM_Grid_Evaluate", "BM_Grid_Core", "items_per_second"},
                                        {"BM_Mesh_Build", "BM_Mesh_Vectors", "items_per_second"}});
}
