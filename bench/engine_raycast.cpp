// Rays against 1,000 colliders through the scene query, against a plain loop of ray-sphere
// tests over the same spheres held in an array (the anchor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/maths/Random.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "support/RatioReporter.h"

using namespace OrlaxEngine;

namespace {

// Both benchmarks seed the generator with 7, draw the collider positions, then draw 256 rays, and
// the timed loops cycle through those rays. With kind 0 the draws match the anchor's one for one,
// so both work on the same scene; an extra draw in either would break that. Before timing, kind 0
// also checks its hits against Nearest and gives up on the first difference.
constexpr int kColliders = 1000;

struct Sphere {
    Vector3 c;
    float r;
};

// The anchor: nearest entry distance over plain spheres, INFINITY for none.
float Nearest(const std::vector<Sphere>& spheres, const Ray& ray) {
    float best = INFINITY;
    for (const Sphere& s : spheres) {
        const Vector3 oc = ray.origin - s.c;
        // Solves t * t + 2 * b * t + c = 0 for the entry point, which holds for a direction of
        // length one. A sphere of radius 1.5 centred 10 straight ahead gives b = -10, c = 97.75
        // and disc = 2.25, so the entry is at 10 - 1.5 = 8.5.
        const float b = Vector3::Dot(oc, ray.direction);
        const float c = oc.sqrMagnitude() - s.r * s.r;
        const float disc = b * b - c;
        // Skips spheres that hold the origin (c <= 0), those behind it (b > 0) and those the ray
        // misses, whose negative disc has no real root.
        if (c > 0 && b <= 0 && disc >= 0) best = std::min(best, -b - std::sqrt(disc));
    }
    return best;
}

Vector3 Spot() {
    // Braces evaluate left to right, so x, y and z are drawn in a fixed order. With z from 20 up,
    // no sphere of radius 1.5 reaches the rays' origin.
    return {Random::Range(-50.0f, 50.0f), Random::Range(-50.0f, 50.0f), Random::Range(20.0f, 200.0f)};
}

std::vector<Ray> Rays() {
    std::vector<Ray> rays;
    for (int i = 0; i < 256; ++i) rays.emplace_back(Vector3{0, 0, 0}, Spot());
    return rays;
}

// kind 0: spheres only; 1: boxes, spheres and capsules in turn, turned and scaled.
void BM_PhysicsRaycast(benchmark::State& state) {
    Debug::SetEcho(false);
    Player player(std::make_shared<ManualClock>());
    Random::InitState(7);
    for (int i = 0; i < kColliders; ++i) {
        Zorvid* z = Zorvid::Create("c");
        z->transform()->SetPosition(Spot());
        // Spheres leave the loop before a rotation is drawn, which keeps kind 0 on the anchor's
        // random sequence. In the mixed scene they are therefore neither turned nor scaled.
        if (state.range(0) == 0 || i % 3 == 1) {
            z->AddComponent<SphereCollider>()->radius = 1.5f;
            continue;
        }
        z->transform()->SetRotation(Random::rotationUniform());
        z->transform()->SetLocalScale({1.5f, 2, 1});
        if (i % 3 == 0)
            z->AddComponent<BoxCollider>()->size = {2, 2, 2};
        else
            z->AddComponent<CapsuleCollider>();
    }
    // Must come before the reseeding below, since the rays continue the sequence after the
    // colliders' draws.
    const std::vector<Ray> rays = Rays();
    if (state.range(0) == 0) {
        // The same spheres as the anchor's: every ray must find the same nearest distance.
        Random::InitState(7);
        std::vector<Sphere> spheres;
        for (int k = 0; k < kColliders; ++k) spheres.push_back({Spot(), 1.5f});
        for (const Ray& ray : rays) {
            auto hit = Physics::Raycast(ray);
            // INFINITY stands for a miss. Distances are compared exactly, with no tolerance.
            if (hit.has_value() != (Nearest(spheres, ray) != INFINITY) ||
                (hit && hit->distance != Nearest(spheres, ray))) {
                state.SkipWithError("the scene query and the anchor disagree on a ray");
                return;
            }
        }
    }
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto hit = Physics::Raycast(rays[i++ % rays.size()]);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    // 64 hits in 256 rays would give 0.25.
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsRaycast)->Arg(0)->Arg(1);

void BM_AnchorBruteForceSpheres(benchmark::State& state) {
    Random::InitState(7);
    std::vector<Sphere> spheres;
    for (int i = 0; i < kColliders; ++i) spheres.push_back({Spot(), 1.5f});
    const std::vector<Ray> rays = Rays();
    std::size_t i = 0;
    for (auto _ : state) {
        float best = Nearest(spheres, rays[i++ % rays.size()]);
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnchorBruteForceSpheres);

}  // namespace

int main(int argc, char** argv) {
    // Only the spheres-only run has an anchor; the mixed scene is reported without a ratio.
    return BenchSupport::RunWithRatios(
        argc, argv, {{"BM_PhysicsRaycast/0", "BM_AnchorBruteForceSpheres", "items_per_second"}});
}
