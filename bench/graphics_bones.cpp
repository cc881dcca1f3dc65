// Frames of dynamic bone chains on worker jobs: the whole frame of the chains (rest pose,
// capture, the jobs, write-back), run the way the frame loop runs it, against a reference
// solver over plain arrays doing the same work for the same chains (its bone poses are checked
// to equal ours, value for value, before timing), and with the process's pool against one thread (a
// pool without workers). The models sway and turn, so the chains swing into their colliders.
// Reports frames per second, seconds per particle step and allocations per frame once set up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Time.h"
#include "graphics/DynamicBones.h"
#include "support/CountingNew.h"
#include "support/RatioReporter.h"
#include "testing/bones/BoneChainReference.h"

using namespace OrlaxEngine;
using namespace Orvane::DynamicBones;
namespace Reference = Orvane::Testing::BoneReference;

namespace {

struct Config {
    int chains, bones, colliders, fps;
};

Config ConfigOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
            static_cast<int>(state.range(2)), static_cast<int>(state.range(3))};
}

Reference::Pose PoseOf(const Transform* t) {
    return {t->localPosition(), t->localRotation(), t->localScale()};
}

// The chains in the scene and the same chains for the reference solver.
class Scene {
public:
    explicit Scene(const Config& c) : m_config(c) {
        for (int k = 0; k < c.chains; ++k) {
            Zorvid* model = Zorvid::Create("model");
            model->transform()->SetPosition(Base(k));
            Transform* parent = model->transform();
            std::vector<Transform*> bones;
            for (int i = 0; i < c.bones; ++i) {
                Zorvid* bone = Zorvid::Create("bone");
                bone->transform()->SetParent(parent, false);
                bone->transform()->SetLocalPosition(i == 0 ? Vector3::zero() : Vector3{0.1f, 0, 0});
                parent = bone->transform();
                bones.push_back(parent);
            }
            auto* chain = model->AddComponent<DynamicBoneSettings>();
            chain->m_Root = bones[0];
            chain->m_Gravity = {0, -9.8f, 0};
            chain->m_Radius = 0.02f;
            Reference::Chain ref;
            ref.settings.gravity = chain->m_Gravity;
            ref.settings.radius = chain->m_Radius;
            for (int j = 0; j < c.colliders; ++j) {
                Zorvid* z = Zorvid::Create("collider");
                z->transform()->SetParent(model->transform(), false);
                z->transform()->SetLocalPosition({0.2f * static_cast<float>(j + 1), -0.12f, 0});
                auto* col = z->AddComponent<DynamicBoneCollider>();
                col->m_Radius = 0.08f;
                col->m_Height = j % 2 ? 0.4f : 0;  // spheres and capsules
                col->m_Direction = Direction::Z;
                chain->m_Colliders.push_back(col);
                ref.colliders.push_back(
                    {2, {}, false, col->m_Radius, col->m_Height, -1, PoseOf(z->transform())});
            }
            m_models.push_back(model->transform());
            m_bones.push_back(bones);
            m_chains.push_back(chain);
            m_refs.push_back(std::move(ref));
        }
    }

    const std::vector<DynamicBoneSettings*>& chains() const { return m_chains; }

    // Once the chains have started: the reference takes the same rest pose.
    void SetupReference() {
        for (std::size_t k = 0; k < m_refs.size(); ++k) {
            m_refs[k].model = PoseOf(m_models[k]);
            m_refs[k].local.clear();
            for (Transform* b : m_bones[k]) m_refs[k].local.push_back(PoseOf(b));
            m_refs[k].Setup();
        }
    }

    // Sways and turns every model for frame f.
    void Move(int f) {
        for (std::size_t k = 0; k < m_models.size(); ++k) {
            const float t = static_cast<float>(f) * 0.1f + static_cast<float>(k);
            m_models[k]->SetPositionAndRotation(Base(static_cast<int>(k)) + Vector3{0.2f * std::sin(t), 0, 0},
                                                Quaternion::Euler(0, 20 * std::sin(t * 0.7f), 0));
        }
    }

    void MoveReference(int f) {
        Move(f);
        for (std::size_t k = 0; k < m_models.size(); ++k) m_refs[k].model = PoseOf(m_models[k]);
    }

    void ReferenceFrame(float dt) {
        for (Reference::Chain& r : m_refs) r.Frame(dt);
    }

    // Whether every bone's local pose equals the reference's, value for value (a zero's sign may
    // differ, nothing else).
    bool SameAsReference() const {
        for (std::size_t k = 0; k < m_refs.size(); ++k)
            for (std::size_t i = 0; i < m_bones[k].size(); ++i) {
                const Reference::Pose& want = m_refs[k].local[i];
                const Transform* b = m_bones[k][i];
                if (b->localPosition() != want.position || !(b->localRotation() == want.rotation))
                    return false;
            }
        return true;
    }

private:
    static Vector3 Base(int k) { return {static_cast<float>(k % 40) * 3, 0, static_cast<float>(k / 40) * 3}; }

    Config m_config;
    std::vector<Transform*> m_models;
    std::vector<std::vector<Transform*>> m_bones;
    std::vector<DynamicBoneSettings*> m_chains;
    std::vector<Reference::Chain> m_refs;
};

// The chains' part of a frame as the frame loop runs it: the rest pose in Update, then the
// manager after all updates.
void ChainFrame(const Scene& scene) {
    for (DynamicBoneSettings* chain : scene.chains()) chain->PreUpdate();
    DynamicBoneManager::GetInstance()->BatchPartially();
}

// Starts the chains and leaves the frame time at dt; the player is not stepped after this.
float StartChains(ManualClock& clock, Player& player, double dt) {
    clock.Advance(1e-4);
    player.Step();
    clock.Advance(dt);
    player.Step();
    return Time::deltaTime();
}

void Report(benchmark::State& state, const Config& c, long long allocations) {
    const double frames = static_cast<double>(state.iterations());
    const int stepsPerFrame = c.fps == 30 ? 2 : 1;
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["sec_per_particle_step"] =
        benchmark::Counter(frames * c.chains * c.bones * stepsPerFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunOurs(benchmark::State& state, JobSystem* jobs) {
    Debug::SetEcho(false);
    const Config c = ConfigOf(state);
    const double dt = 1.0 / c.fps;
    auto clock = std::make_shared<ManualClock>();
    Player player(clock);
    Scene scene(c);
    DynamicBoneJobScheduler scheduler(jobs);
    DynamicBoneManager::GetInstance()->SetScheduler(&scheduler);
    const float frameTime = StartChains(*clock, player, dt);
    // Both from the same rest pose and particles.
    for (DynamicBoneSettings* chain : scene.chains()) {
        chain->InitTransforms();
        chain->SetupParticles();
    }
    scene.SetupReference();
    int f = 0;
    for (; f < 120; ++f) {
        scene.MoveReference(f);
        ChainFrame(scene);
        scene.ReferenceFrame(frameTime);
    }
    if (!scene.SameAsReference()) state.SkipWithError("bone poses differ from the reference solver's");
    const long long before = BenchSupport::Allocations();
    for (auto _ : state) {
        scene.Move(f++);
        ChainFrame(scene);
    }
    Report(state, c, BenchSupport::Allocations() - before);
    DynamicBoneManager::GetInstance()->SetScheduler(nullptr);
}

void BM_BonesOneThread(benchmark::State& state) {
    JobSystem inline0(0);
    RunOurs(state, &inline0);
}

void BM_BonesPool(benchmark::State& state) {
    RunOurs(state, &JobSystem::Default());
}

// The anchor: the same chains over plain arrays, on one thread.
void BM_BonesReference(benchmark::State& state) {
    Debug::SetEcho(false);
    const Config c = ConfigOf(state);
    auto clock = std::make_shared<ManualClock>();
    Player player(clock);
    Scene scene(c);
    const float frameTime = StartChains(*clock, player, 1.0 / c.fps);
    for (DynamicBoneSettings* chain : scene.chains()) chain->InitTransforms();
    scene.SetupReference();
    int f = 0;
    const long long before = BenchSupport::Allocations();
    for (auto _ : state) {
        scene.MoveReference(f++);
        scene.ReferenceFrame(frameTime);
    }
    Report(state, c, BenchSupport::Allocations() - before);
}

constexpr int kBones = 8;

// 16 chains with spheres and capsules, at 60 and 30 frames per second.
void AgainstReference(benchmark::internal::Benchmark* b) {
    for (int colliders : {2, 4})
        for (int fps : {60, 30}) b->Args({16, kBones, colliders, fps});
}

// The pool from a few chains to the 1,200 that fill two and a half batches.
void AgainstOneThread(benchmark::internal::Benchmark* b) {
    for (int chains : {4, 8, 16, 64, 1200}) b->Args({chains, kBones, 2, 60});
}

void Names(benchmark::internal::Benchmark* b) {
    b->ArgNames({"chains", "bones", "colliders", "fps"})->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(BM_BonesReference)->Apply(AgainstReference)->Apply(Names);
BENCHMARK(BM_BonesOneThread)->Apply(AgainstReference)->Apply(AgainstOneThread)->Apply(Names);
BENCHMARK(BM_BonesPool)->Apply(AgainstOneThread)->Apply(Names);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(argc, argv,
                                       {{"BM_BonesOneThread", "BM_BonesReference", "items_per_second"},
                                        {"BM_BonesPool", "BM_BonesOneThread", "items_per_second"}});
}
