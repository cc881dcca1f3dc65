// The rod's late-frame line work for a line of 51 nodes (each node the first child of the one
// before, so a node's world position goes through its ancestors), with and without trailing
// points, and allocations per frame after warm-up. Anchor: the same blend and trailing sums over
// the 51 nodes' positions in a std::vector (below). Ratio: nodes per second of the rod over the
// anchor of the same kind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The anchor: the same line work as plain sums over the nodes' local positions. The bench's chain
// neither turns nor scales, so a node's world position is its parent's plus its local position;
// moving a node moves the nodes below it, so the parent's world position is carried down.
struct PlainLine {
    explicit PlainLine(bool physic) : physic(physic), local(kNodes), points(kNodes) {
        for (int i = 1; i < kNodes; ++i) local[i] = {0, 0.1f, 0};
    }

    void Frame() {
        const int N = kNodes;
        Vector3 parent;  // the rod's object, at the origin
        const Vector3 S = local[0] + parent;
        for (int i = 0; i < N; ++i) {
            const Vector3 P = local[i] + parent;
            const float along = static_cast<float>(i) / static_cast<float>(N);
            const Vector3 V = P + (S + (E - S) * along - P) * b;
            local[i] = V - parent;
            parent = local[i] + parent;
            if (!physic) {
                points[i] = V;
                continue;
            }
            const float w = (i == 0 || i == N - 1) ? 0.0f : 1 - 2 * std::fabs(along - 0.5f);
            const float k = std::clamp(tension + (1 - w) + dt * speed, 0.0f, 1.0f);
            points[i] = points[i] + (V - points[i]) * k;
        }
    }

    bool physic;
    std::vector<Vector3> local, points;
    const Vector3 E{0, 0, 20};
    const float b = 0.5f, dt = 1 / 60.0f, tension = 0, speed = 2;
};

// Ours and the anchor over a few frames: the same local positions and line points, bit for bit.
bool AnchorMatchesOurs(bool physic) {
    Rod rod(physic);
    PlainLine plain(physic);
    plain.Frame();  // the rod's set-up step ran one late update
    for (int frame = 0; frame < 4; ++frame) {
        rod.player.RunPhase(Player::Phase::LateUpdate);
        plain.Frame();
    }
    const auto& nodes = rod.controller->RodLines();
    const auto& points = rod.controller->GetLineRenderer()->positions();
    for (int i = 0; i < kNodes; ++i) {
        const Vector3 ours[2] = {nodes[i]->localPosition(), points[i]};
        const Vector3 theirs[2] = {plain.local[i], plain.points[i]};
        if (std::memcmp(ours, theirs, sizeof ours) != 0) return false;
    }
    return true;
}

void RunAnchor(benchmark::State& state, bool physic) {
    if (!AnchorMatchesOurs(physic)) {
        state.SkipWithError("the anchor's nodes differ from the rod's");
        return;
    }
    PlainLine plain(physic);
    for (auto _ : state) {
        plain.Frame();
        benchmark::DoNotOptimize(plain.points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}

void BM_AnchorLine_Straight(benchmark::State& state) {
    RunAnchor(state, false);
}
void BM_AnchorLine_Trailing(benchmark::State& state) {
    RunAnchor(state, true);
}

BENCHMARK(BM_RodLine_Straight);
BENCHMARK(BM_RodLine_Trailing);
BENCHMARK(BM_AnchorLine_Straight);
BENCHMARK(BM_AnchorLine_Trailing);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(argc, argv, {{"BM_RodLine", "BM_AnchorLine", "items_per_second"}});
}
