// Cost of one flock pass per fish for one school of 100, 1,000 and 5,000 fish, run on the main
// thread and on the flock's worker (woken, then waited for: the wake-up is part of the figure),
// with allocations per pass after warm-up. Anchor: the same pass over plain arrays (below). The
// scan is quadratic in the school, so the time per fish grows with its size in both.
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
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

// The anchor: the same pass over one school held as plain arrays, one per component, with the
// neighbour distance test four fish at a time and the neighbours taken in the same order with
// the same arithmetic, so its records come out bit for bit as ours. The school has one group and
// no colliders, so avoidance and flight add nothing (and the anchor leaves them out).
struct SoaSchool {
    explicit SoaSchool(const School& school) {
        for (const FishData& f : school.group->fishesData()) {
            px.push_back(f.position.x);
            py.push_back(f.position.y);
            pz.push_back(f.position.z);
            vx.push_back(f.velocity.x);
            vy.push_back(f.velocity.y);
            vz.push_back(f.velocity.z);
            speed.push_back(f.speed);
            rotSpeed.push_back(f.rot_speed);
        }
        anchor = school.group->groupAnchor();
        d = school.group->neighbourDistanceInUse();
        dt = school.controller->orlaxDeltaTime();
    }

    // False once ten (the anchor and nine fish) are summed.
    bool Take(Vector3 p, int r, Vector3& centre, Vector3& heading, Vector3& separation, int& n) const {
        const Vector3 diff{p.x - px[r], p.y - py[r], p.z - pz[r]};
        const float len = diff.magnitude();
        if (len >= d) return true;
        centre += Vector3{px[r], py[r], pz[r]};
        heading += Vector3{vx[r], vy[r], vz[r]};
        if (!(len <= 0)) separation += diff * std::clamp(1 - len / d, 0.0f, 1.0f) / len;
        return ++n < 10;
    }

    void Pass() {
        const int count = static_cast<int>(px.size());
        const float dd = d * d;
        const __m128 limit = _mm_set1_ps(dd);
        for (int i = 0; i < count; ++i) {
            const Vector3 p{px[i], py[i], pz[i]};
            Vector3 centre = anchor, heading, separation;
            int n = 1;
            const __m128 x = _mm_set1_ps(p.x), y = _mm_set1_ps(p.y), z = _mm_set1_ps(p.z);
            int r = 0;
            bool open = true;
            for (; open && r + 4 <= count; r += 4) {
                const __m128 dx = _mm_sub_ps(x, _mm_loadu_ps(&px[r]));
                const __m128 dy = _mm_sub_ps(y, _mm_loadu_ps(&py[r]));
                const __m128 dz = _mm_sub_ps(z, _mm_loadu_ps(&pz[r]));
                const __m128 sq =
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
                for (int hits = _mm_movemask_ps(_mm_cmpnge_ps(sq, limit)); open && hits; hits &= hits - 1) {
                    const int k = r + __builtin_ctz(static_cast<unsigned>(hits));
                    if (k != i) open = Take(p, k, centre, heading, separation, n);
                }
            }
            for (; open && r < count; ++r) {
                const Vector3 diff{p.x - px[r], p.y - py[r], p.z - pz[r]};
                if (diff.sqrMagnitude() >= dd || r == i) continue;
                open = Take(p, r, centre, heading, separation, n);
            }
            const float inv = 1.0f / static_cast<float>(n);
            const Vector3 avoid, flight;
            const Vector3 steer = avoid + heading * inv + separation + (centre * inv - p).normalized();
            const Vector3 desired = (steer + flight).normalized();
            const Vector3 current = Vector3{vx[i], vy[i], vz[i]}.normalized();
            const float turn = std::clamp(std::exp(-rotSpeed[i] * dt), 0.0f, 1.0f);
            const Vector3 v = desired + (current - desired) * turn;
            const Vector3 q = p + v * (speed[i] * dt);
            px[i] = q.x, py[i] = q.y, pz[i] = q.z;
            vx[i] = v.x, vy[i] = v.y, vz[i] = v.z;
        }
    }

    std::vector<float> px, py, pz, vx, vy, vz, speed, rotSpeed;
    Vector3 anchor;
    float d = 0, dt = 0;
};

// Ours and the anchor from one seeded school, a few passes each: every coordinate the same bits.
bool AnchorMatchesOurs(int fish) {
    School school(fish, FlockComputationMode::GPU);
    SoaSchool anchor(school);
    for (int pass = 0; pass < 5; ++pass) {
        school.controller->RunPass();
        anchor.Pass();
    }
    const std::vector<FishData> ours = school.group->fishesData();
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const float mine[6] = {ours[i].position.x, ours[i].position.y, ours[i].position.z,
                               ours[i].velocity.x, ours[i].velocity.y, ours[i].velocity.z};
        const float theirs[6] = {anchor.px[i], anchor.py[i], anchor.pz[i],
                                 anchor.vx[i], anchor.vy[i], anchor.vz[i]};
        if (std::memcmp(mine, theirs, sizeof mine) != 0) return false;
    }
    return true;
}

void BM_AnchorSoaPass(benchmark::State& state) {
    const int fish = static_cast<int>(state.range(0));
    if (!AnchorMatchesOurs(fish)) {
        state.SkipWithError("the anchor's records differ from the flock's");
        return;
    }
    SoaSchool anchor{School(fish, FlockComputationMode::GPU)};
    for (auto _ : state) {
        anchor.Pass();
        benchmark::DoNotOptimize(anchor.px.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * fish);
}

BENCHMARK(BM_FlockPass_Main)->Arg(100)->Arg(1000)->Arg(5000)->UseRealTime();
BENCHMARK(BM_FlockPass_Worker)->Arg(100)->Arg(1000)->Arg(5000)->UseRealTime();
BENCHMARK(BM_AnchorSoaPass)->Arg(100)->Arg(1000)->Arg(5000)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(argc, argv,
                                       {{"BM_FlockPass_Main", "BM_AnchorSoaPass", "items_per_second"},
                                        {"BM_FlockPass_Worker", "BM_AnchorSoaPass", "items_per_second"}});
}
