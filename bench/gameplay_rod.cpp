// The rod's late-frame line work for a line of 51 nodes (each node the first child of the one
// before, so a node's world position goes through its ancestors), with and without trailing
// points, and allocations per frame after warm-up. Anchor: the same blend and trailing sums over
// 51 positions in a std::vector. Ratio: nodes per second of the rod over the anchor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "gameplay/rod/RodController.h"
#include "support/CountingNew.h"
#include "support/RatioReporter.h"

using namespace OrlaxEngine;

namespace {

constexpr int kNodes = Gameplay::RodController::kMaxLineNodes;

struct Rod {
    explicit Rod(bool physic) {
        Debug::SetEcho(false);
        controller = Zorvid::Create("Rod")->AddComponent<Gameplay::RodController>();
        Transform* parent = controller->transform();
        for (int i = 0; i < kNodes; ++i) {
            Transform* t = Zorvid::Create("Node")->transform();
            t->SetParent(parent, false);
            t->SetLocalPosition({0, i == 0 ? 0.0f : 0.1f, 0});
            if (i == 0) controller->RodLineStart = t;
            parent = t;
        }
        controller->RodLineEnd = parent;
        controller->UsePhysic = physic;
        controller->InitRod();
        controller->setLineBlend(0.5f);
        controller->setLineEndPos({0, 0, 20});
        player.Step(1 / 60.0f, 1 / 60.0f);
    }
    Player player{std::make_shared<ManualClock>()};
    Gameplay::RodController* controller = nullptr;
};

void RunLine(benchmark::State& state, bool physic) {
    Rod rod(physic);
    rod.player.RunPhase(Player::Phase::LateUpdate);  // warm-up
    const long long allocations = BenchSupport::Allocations();
    for (auto _ : state) rod.player.RunPhase(Player::Phase::LateUpdate);
    state.counters["allocs_per_frame"] = static_cast<double>(BenchSupport::Allocations() - allocations) /
                                         static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kNodes);
}

void BM_RodLine_Straight(benchmark::State& state) {
    RunLine(state, false);
}
void BM_RodLine_Trailing(benchmark::State& state) {
    RunLine(state, true);
}

// The same per-node sums on plain positions: blend toward the straight line, then trail.
void BM_AnchorLineSums(benchmark::State& state) {
    std::vector<Vector3> nodes(kNodes), points(kNodes);
    for (int i = 0; i < kNodes; ++i) nodes[i] = {0, 0.1f * static_cast<float>(i), 0};
    const Vector3 S = nodes[0], E{0, 0, 20};
    const float b = 0.5f, dt = 1 / 60.0f;
    for (auto _ : state) {
        for (int i = 0; i < kNodes; ++i) {
            const float along = static_cast<float>(i) / kNodes;
            const Vector3 V = nodes[i] + (S + (E - S) * along - nodes[i]) * b;
            nodes[i] = V;
            const float w = (i == 0 || i == kNodes - 1) ? 0.0f : 1 - 2 * std::fabs(along - 0.5f);
            const float k = std::clamp((1 - w) + dt * 2, 0.0f, 1.0f);
            points[i] = points[i] + (V - points[i]) * k;
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}

BENCHMARK(BM_RodLine_Straight);
BENCHMARK(BM_RodLine_Trailing);
BENCHMARK(BM_AnchorLineSums);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(argc, argv,
                                       {{"BM_RodLine_Straight", "BM_AnchorLineSums", "items_per_second"},
                                        {"BM_RodLine_Trailing", "BM_AnchorLineSums", "items_per_second"}});
}
