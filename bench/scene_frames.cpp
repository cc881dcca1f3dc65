// Memory of a long headless run of the content's fishing scene with the call recorder off, as
// the client runs it: the start-up installs, the scene built from its bundle, then frames of
// 1/60 s, unpaced. After a warm-up (the pools, caches and the flock's worker reach their size)
// the heap in use and the resident set must stay where they are: the counters give their growth
// in bytes per frame, the goal is 0. The anchor is the same run with no scene loaded, which
// shows what the player and the installs alone grow by.
// The scene bundle is read from the build's content (<build>/content/server/bundles) unless
// ORVANE_SCENE_BUNDLE names it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/util/ModuleInstaller.h"
#include "engine/assets/AssetBundle.h"
#include "engine/objects/SceneManager.h"
#include "engine/rendering/Recorder.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "game/Install.h"

namespace {

namespace fs = std::filesystem;
using namespace OrlaxEngine;

constexpr int kWarmUpFrames = 3600;
constexpr int kFrames = 100000;

fs::path BundlePath() {
    if (const char* env = std::getenv("ORVANE_SCENE_BUNDLE"); env && *env) return env;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "content" / "server" /
           "bundles" / "b_scene_fishing.bundle";
}

long long HeapInUse() {
    return static_cast<long long>(mallinfo2().uordblks);
}

long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void Frames(benchmark::State& state, bool withScene) {
    Debug::SetEcho(false);
    Recorder::SetEnabled(false);
    Player player(std::make_shared<ManualClock>());
    Framework::ModuleInstaller installer(Game::StartupModules());
    installer.Install(Framework::InstallPhase::BeforeScripts);
    std::shared_ptr<AssetBundle> bundle;
    if (withScene) {
        bundle = AssetBundle::LoadFromFile(BundlePath().string(), 0, 32);
        if (!bundle || !SceneManager::LoadScene("FishingScene").IsValid()) {
            state.SkipWithError(("no fishing scene in " + BundlePath().string()).c_str());
            installer.UninstallAll();
            return;
        }
    }
    for (int i = 0; i < kWarmUpFrames; ++i) player.Step(1.0f / 60);
    malloc_trim(0);
    const long long heap = HeapInUse(), resident = ResidentBytes();
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i) player.Step(1.0f / 60);
    malloc_trim(0);
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["heap_bytes_per_frame"] = static_cast<double>(HeapInUse() - heap) / frames;
    state.counters["resident_bytes_per_frame"] = static_cast<double>(ResidentBytes() - resident) / frames;
    state.counters["roots"] = SceneManager::GetActiveScene().rootCount();
    state.SetItemsProcessed(static_cast<long long>(frames));
    if (bundle) bundle->Unload(true);
    player.Shutdown();
    installer.UninstallAll();
}

void BM_FishingSceneFrames(benchmark::State& state) {
    Frames(state, true);
}
void BM_EmptyPlayerFrames(benchmark::State& state) {
    Frames(state, false);
}

BENCHMARK(BM_FishingSceneFrames)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyPlayerFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
