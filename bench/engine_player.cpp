// Cost of one player frame with many live components and routines.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/objects/Component.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"

using namespace OrlaxEngine;

namespace {

// Three benchmarks time Player::Step: over components that override all three update callbacks,
// over coroutines that yield in an endless loop, and over an object created and destroyed within
// each iteration. The callbacks do one float operation and the coroutine one increment, so little
// of the time is their own work. Each benchmark builds its own Player on a ManualClock and passes
// the frame length to Step.
class Spinner : public Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += 1.0f; }
    void LateUpdate() override { angle *= 0.999f; }
    void FixedUpdate() override { angle -= 0.5f; }
};

class Ticker : public Component {
public:
    long long ticks = 0;
    // Never finishes: each resume adds one tick and yields, so the number of live routines stays
    // the same for the whole run.
    Routine Loop() {
        for (;;) {
            ++ticks;
            co_yield nullptr;
        }
    }
};

void BM_FrameWithComponents(benchmark::State& state) {
    Debug::SetEcho(false);
    Player player(std::make_shared<ManualClock>());
    const int n = static_cast<int>(state.range(0));
    Transform* parent = nullptr;
    for (int i = 0; i < n; ++i) {
        Zorvid* z = Zorvid::Create("spinner");
        // Index 0 takes this branch, so parent is set before any SetParent call. Objects 1 to 9 go
        // under object 0, 11 to 19 under object 10, and so on.
        if (i % 10 == 0)
            parent = z->transform();  // shallow hierarchies, as in scenes
        else
            z->transform()->SetParent(parent);
        z->AddComponent<Spinner>();
    }
    player.Step(0.02f);                       // Start pass out of the way
    for (auto _ : state) player.Step(0.02f);  // one fixed step per frame
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000);

void BM_FrameWithRoutines(benchmark::State& state) {
    Debug::SetEcho(false);
    Player player(std::make_shared<ManualClock>());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* t = Zorvid::Create("ticker")->AddComponent<Ticker>();
        // Loop is a member coroutine that uses ticks through its component, so t must outlive the
        // routine.
        t->StartCoroutine(t->Loop());
    }
    for (auto _ : state) player.Step(0.016f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000);

void BM_CreateAndDestroyZorvid(benchmark::State& state) {
    Debug::SetEcho(false);
    Player player(std::make_shared<ManualClock>());
    // The step is part of the iteration, so the time covers a frame as well as the creation and
    // destruction.
    for (auto _ : state) {
        Zorvid* z = Zorvid::Create("temp");
        z->AddComponent<Spinner>();
        Object::Destroy(z);
        player.Step(0.016f);
    }
}
BENCHMARK(BM_CreateAndDestroyZorvid);

}  // namespace

BENCHMARK_MAIN();
