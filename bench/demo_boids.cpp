// One step of the demo's flock (every boid's Update, then every boid's LateUpdate) at 100 and 500
// boids spread as the spawner spreads them. Anchor: the same neighbour search, sums, mouse term,
// blend, clamps and move over plain positions and velocities in a std::vector (no facing turn).
// Ratio: boids per second of the flock over the anchor.
#include <benchmark/benchmark.h>

#include <limits>
#include <memory>
#include <vector>

#include "devtools/demo/Boids.h"
#include "engine/maths/Random.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "support/RatioReporter.h"

using namespace OrlaxEngine;

namespace {

// Both benchmarks reseed the random generator with kSeed, set up n boids and advance them one step
// per iteration, counting n items each time so that main can pair their rates. The flock is driven
// through a Player that runs just the two phases in the timed loop. The anchor needs two passes
// per step: the first reads positions and velocities and writes only newVelocity, the second
// blends that into velocity and moves the boid. Merging the passes would let later boids see
// neighbours that have already moved.
constexpr float kDt = 1 / 60.0f;
constexpr std::uint32_t kSeed = 12345;

void BM_BoidsStep(benchmark::State& state) {
    Debug::SetEcho(false);
    Player player{std::make_shared<ManualClock>()};
    Random::InitState(kSeed);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) Zorvid::Create("Boid")->AddComponent<DemoGame::Boid>();
    // One whole step runs untimed, so the loop below starts on boids that have been stepped once.
    player.Step(kDt, kDt);
    for (auto _ : state) {
        player.RunPhase(Player::Phase::Update);
        player.RunPhase(Player::Phase::LateUpdate);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

struct PlainBoid {
    Vector3 position, velocity, newVelocity;
};

void BM_AnchorBoids(benchmark::State& state) {
    const DemoGame::BoidSettings s;
    Random::InitState(kSeed);
    const int n = static_cast<int>(state.range(0));
    std::vector<PlainBoid> boids(static_cast<std::size_t>(n));
    for (PlainBoid& b : boids) {
        // The point is flattened onto the y = 0 plane, but the velocity keeps all three
        // components, so boids can leave the plane.
        const Vector3 u = Random::insideUnitSphere();
        b.position = {u.x * s.spawnRadius, 0, u.z * s.spawnRadius};
        b.velocity = Random::onUnitSphere() * s.spawnVelcoty;
    }
    // Needs at least two boids: with one, the entry stays -1, which is no index for the fallback
    // below.
    std::vector<int> closest(boids.size(), -1);
    std::vector<int> neighbors, risks;
    const Vector3 mouse;
    for (auto _ : state) {
        for (std::size_t i = 0; i < boids.size(); ++i) {
            PlainBoid& b = boids[i];
            // Both lists are shared by all boids, so they are emptied for each one; clear keeps
            // their storage for reuse.
            neighbors.clear();
            risks.clear();
            float best = std::numeric_limits<float>::max();
            for (std::size_t j = 0; j < boids.size(); ++j) {
                if (j == i) continue;
                const float d = Vector3::Distance(boids[j].position, b.position);
                // The strict comparison leaves the lowest index in place when two boids are
                // equally near.
                if (d < best) {
                    best = d;
                    closest[i] = static_cast<int>(j);
                }
                if (d < s.nearDist) neighbors.push_back(static_cast<int>(j));
                if (d < s.collisionDist) risks.push_back(static_cast<int>(j));
            }
            // A boid with nobody within nearDist follows its nearest one, which also keeps count
            // at 1 or more for the divisions.
            if (neighbors.empty()) neighbors.push_back(closest[i]);
            Vector3 meanVelocity, meanPosition;
            for (int j : neighbors) {
                meanVelocity += boids[static_cast<std::size_t>(j)].velocity;
                meanPosition += boids[static_cast<std::size_t>(j)].position;
            }
            const float count = static_cast<float>(neighbors.size());
            // The two sums become means only here: velocities adding up to (4, 0, 0) over 2
            // neighbours give (2, 0, 0). Matching adds the mean velocity itself, while centring
            // adds the offset from the boid to the mean position.
            b.newVelocity = b.velocity + meanVelocity / count * s.velocityMatchingAmt +
                            (meanPosition / count - b.position) * s.flockCenteringAmt;
            // Without this test an empty list would divide by zero.
            if (!risks.empty()) {
                Vector3 riskCentre;
                for (int j : risks) riskCentre += boids[static_cast<std::size_t>(j)].position;
                b.newVelocity +=
                    (riskCentre / static_cast<float>(risks.size()) - b.position) * s.collisionAvoidanceAmt;
            }
            const Vector3 D = mouse - b.position;
            const float m = D.magnitude();
            // The pull uses the whole offset and so grows with distance; the push uses a unit
            // direction and has constant strength. Below 0.00001 there is no usable direction, so
            // the push is zero instead of a division by almost nothing.
            if (m > s.mouseAvoiddanceDsit)
                b.newVelocity += D * s.mouseAtrractionAmt;
            else
                b.newVelocity -= (m > 0.00001f ? D / m : Vector3::zero()) * s.mouseAvoidanceAmt;
        }
        for (PlainBoid& b : boids) {
            // With a blend amount of 0.25 the result is three quarters old velocity and one
            // quarter new.
            b.velocity = b.velocity * (1 - s.velocityLerpAmt) + b.newVelocity * s.velocityLerpAmt;
            // Both limits rescale the length and keep the direction.
            if (b.velocity.magnitude() > s.maxVelocity) b.velocity = b.velocity.normalized() * s.maxVelocity;
            if (b.velocity.magnitude() < s.minVelocity) b.velocity = b.velocity.normalized() * s.minVelocity;
            b.position += b.velocity * kDt;
        }
        // Makes the array's contents count as used, so the compiler can't drop the stores.
        benchmark::DoNotOptimize(boids.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_BoidsStep)->Arg(100)->Arg(500);
BENCHMARK(BM_AnchorBoids)->Arg(100)->Arg(500);

}  // namespace

int main(int argc, char** argv) {
    // These strings must match the functions registered above, so renaming a benchmark means
    // changing them too.
    return BenchSupport::RunWithRatios(argc, argv, {{"BM_BoidsStep", "BM_AnchorBoids", "items_per_second"}});
}
