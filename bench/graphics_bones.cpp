// Frames of 1,200 dynamic bone chains on worker jobs: the whole frame (rest pose, capture,
// scheduling, the jobs, write-back) with the process's pool against the same frame with every
// job run on the main thread (a pool without workers). Reports frames per second, nanoseconds
// per particle step and allocations per frame once set up.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/jobs/JobSystem.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "graphics/DynamicBones.h"
#include "support/CountingNew.h"
#include "support/RatioReporter.h"

using namespace OrlaxEngine;
using namespace Orvane::DynamicBones;

namespace {

constexpr int kChains = 1200;

void BuildScene(int particles, int colliders) {
    for (int c = 0; c < kChains; ++c) {
        Zorvid* model = Zorvid::Create("model");
        model->transform()->SetPosition({static_cast<float>(c % 40) * 3, 0, static_cast<float>(c / 40) * 3});
        Transform* parent = model->transform();
        for (int i = 0; i < particles; ++i) {
            Zorvid* bone = Zorvid::Create("bone");
            bone->transform()->SetParent(parent, false);
            bone->transform()->SetLocalPosition(i == 0 ? Vector3::zero() : Vector3{0.1f, 0, 0});
            parent = bone->transform();
        }
        auto* chain = model->AddComponent<DynamicBoneSettings>();
        chain->m_Root = model->transform()->GetChild(0);
        chain->m_Gravity = {0, -9.8f, 0};
        chain->m_Radius = 0.02f;
        for (int k = 0; k < colliders; ++k) {
            Zorvid* z = Zorvid::Create("collider");
            z->transform()->SetParent(model->transform(), false);
            z->transform()->SetLocalPosition({0.3f * static_cast<float>(k + 1), -0.15f, 0});
            auto* col = z->AddComponent<DynamicBoneCollider>();
            col->m_Radius = 0.1f;
            col->m_Height = k % 2 ? 0.6f : 0;  // spheres and capsules
            col->m_Direction = Direction::Z;
            chain->m_Colliders.push_back(col);
        }
    }
}

// Arguments: particles per chain, colliders per chain, frames per second of the game (60 or 30).
void RunFrames(benchmark::State& state, JobSystem* jobs) {
    Debug::SetEcho(false);
    const int particles = static_cast<int>(state.range(0));
    const int colliders = static_cast<int>(state.range(1));
    const double dt = 1.0 / static_cast<double>(state.range(2));
    const int stepsPerFrame = state.range(2) == 30 ? 2 : 1;
    auto clock = std::make_shared<ManualClock>();
    Player player(clock);
    BuildScene(particles, colliders);
    DynamicBoneJobScheduler scheduler(jobs);
    DynamicBoneManager::GetInstance()->SetScheduler(&scheduler);
    for (int i = 0; i < 5; ++i) {  // start the chains and let the lists reach their size
        clock->Advance(dt);
        player.Step();
    }
    const long long before = BenchSupport::Allocations();
    for (auto _ : state) {
        clock->Advance(dt);
        player.Step();
    }
    const double frames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(BenchSupport::Allocations() - before) / frames;
    state.counters["sec_per_particle_step"] =
        benchmark::Counter(frames * kChains * particles * stepsPerFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    DynamicBoneManager::GetInstance()->SetScheduler(nullptr);
}

void BM_Bones_Pool(benchmark::State& state) {
    RunFrames(state, &JobSystem::Default());
}

// The anchor: the same frames with no workers, so every job runs where it is completed.
void BM_Bones_OneThread(benchmark::State& state) {
    JobSystem inline0(0);
    RunFrames(state, &inline0);
}

void Args(benchmark::internal::Benchmark* b) {
    for (int particles : {5, 20})
        for (int colliders : {0, 2, 4})
            for (int fps : {60, 30}) b->Args({particles, colliders, fps});
    b->ArgNames({"particles", "colliders", "fps"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Bones_OneThread)->Apply(Args);
BENCHMARK(BM_Bones_Pool)->Apply(Args);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(argc, argv,
                                       {{"BM_Bones_Pool", "BM_Bones_OneThread", "items_per_second"}});
}
