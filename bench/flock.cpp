// Cost of one flock pass per fish for one school of 100, 1,000 and 5,000 fish, run on the main
// thread and on the flock's worker (woken, then waited for: the wake-up is part of the figure),
// with allocations per pass after warm-up. Anchor: a plain loop over the same positions in a
// std::vector doing the same neighbour distance tests and sums. The pass is quadratic in the
// school, so the time per fish grows with its size in both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/maths/Random.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "gameplay/flock/FishFlock.h"
#include "support/CountingNew.h"
#include "support/RatioReporter.h"

using namespace OrlaxEngine;
using namespace FishFlock;

namespace {

constexpr float kNeighbourDistance = 4;
constexpr float kSpawnRadius = 10;

struct School {
    explicit School(int fish, FlockComputationMode mode) {
        Debug::SetEcho(false);
        Random::InitState(5);
        FishFlockController::workerWaitLimit = std::chrono::hours(1);  // turns only when woken
        Zorvid* z = Zorvid::Create("Flock");
        z->SetActive(false);
        controller = z->AddComponent<FishFlockController>();
        controller->computationMode = mode;
        z->SetActive(true);
        Zorvid* gz = Zorvid::Create("School");
        gz->transform()->SetParent(z->transform());
        group = gz->AddComponent<FishGroup>();
        group->spawnRadius = kSpawnRadius;
        group->neighbourDistance = kNeighbourDistance;
        controller->AddFishGroup(group);
        group->SetNeighbourDistanceInUse(kNeighbourDistance);
        for (int i = 0; i < fish; ++i) group->AddFish(Zorvid::Create("Fish")->transform(), 1);
        player.Step(1 / 60.0f, 1 / 60.0f);  // the frame step and the pass settings
        FishFlockController::workerWaitLimit = ThreadProcess::DefaultWaitLimit;
    }

    void Pass() {
        if (!controller->threadProcess()) {
            controller->RunPass();
            return;
        }
        long long before = controller->passCount();
        controller->threadProcess()->AutoEvt().Set();
        while (controller->passCount() == before) std::this_thread::yield();
    }

    Player player{std::make_shared<ManualClock>()};
    FishFlockController* controller = nullptr;
    FishGroup* group = nullptr;
};

void RunPasses(benchmark::State& state, FlockComputationMode mode) {
    const int fish = static_cast<int>(state.range(0));
    School school(fish, mode);
    if (mode == FlockComputationMode::CPU_AND_ONE_THREAD)  // the two turns every new task starts with
        while (school.controller->passCount() < 2) std::this_thread::yield();
    school.Pass();  // warm-up: the scratch lists reach their size
    long long allocations = BenchSupport::Allocations();
    for (auto _ : state) school.Pass();
    state.counters["allocs_per_pass"] = static_cast<double>(BenchSupport::Allocations() - allocations) /
                                        static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * fish);
}

void BM_FlockPass_Main(benchmark::State& state) {
    RunPasses(state, FlockComputationMode::CPU);
}
void BM_FlockPass_Worker(benchmark::State& state) {
    RunPasses(state, FlockComputationMode::CPU_AND_ONE_THREAD);
}

// The neighbour part of the pass as a plain loop: distance tests against every fish, sums of
// positions, headings and separations up to ten, then one step along the mean.
void BM_AnchorNeighbourSums(benchmark::State& state) {
    const int fish = static_cast<int>(state.range(0));
    std::vector<Vector3> positions, velocities;
    {
        School school(fish, FlockComputationMode::GPU);
        for (const FishData& f : school.group->fishesData()) {
            positions.push_back(f.position);
            velocities.push_back(f.velocity.normalized());
        }
    }
    const float dt = 1 / 60.0f;
    for (auto _ : state) {
        for (int i = 0; i < fish; ++i) {
            const Vector3 p = positions[i];
            Vector3 centre, heading, separation;
            int n = 1;
            for (int j = 0; j < fish; ++j) {
                if (j == i) continue;
                const Vector3 d = p - positions[j];
                const float len = d.magnitude();
                if (len >= kNeighbourDistance || len <= 0) continue;
                centre += positions[j];
                heading += velocities[j];
                separation += d * std::clamp(1 - len / kNeighbourDistance, 0.0f, 1.0f) / len;
                if (++n >= 10) break;
            }
            const Vector3 v =
                (heading / float(n) + separation + (centre / float(n) - p).normalized()).normalized();
            velocities[i] = v;
            positions[i] = p + v * (4 * dt);
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * fish);
}

BENCHMARK(BM_FlockPass_Main)->Arg(100)->Arg(1000)->Arg(5000)->UseRealTime();
BENCHMARK(BM_FlockPass_Worker)->Arg(100)->Arg(1000)->Arg(5000)->UseRealTime();
BENCHMARK(BM_AnchorNeighbourSums)->Arg(100)->Arg(1000)->Arg(5000)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(
        argc, argv,
        {{"BM_FlockPass_Main", "BM_AnchorNeighbourSums", "items_per_second"},
         {"BM_FlockPass_Worker", "BM_AnchorNeighbourSums", "items_per_second"}});
}
