// The fight model: battle steps per second of an auto-fished fight over many seeds (with its
// allocations per step), the wall time of a whole 3000-step replay from the data tables to the
// report, and the anchors: the physics step beside its float twin, and the square root beside
// the digit-by-digit root that defines it (the former run-time path).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "battle/CBattle.h"
#include "battle/CFishPhysicFixedMath.h"
#include "battle/CFishPhysicFloatMath.h"
#include "battle/CFishingMatch.h"
#include "datapool/DataPoolBattleTables.h"
#include "datapool/DataPoolProxy.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "fixedmath/FixedMath.h"
#include "support/CountingNew.h"
#include "support/RatioReporter.h"
#include "varnhold/DpcWriter.h"

namespace {

using BattleCore::CBattle;
using BattleCore::CBattleContext;

// Each iteration is one fight of up to 3000 steps on its own seed.
void BM_AutoFishSteps(benchmark::State& state) {
    uint32_t seed = 1;
    int64_t steps = 0;
    const long long before = BenchSupport::Allocations();
    for (auto _ : state) {
        CBattleContext context;
        context.IsAutoFish = true;
        context.RandomSeed = seed++;
        context.Fish_MASS = 5;  // a light fish with little drag moves on its own force too
        context.Fish_DRAG = 5;
        context.InitFishCurrentParam();
        CBattle battle;
        battle.Enter(context);
        for (int32_t i = 0; i < 3000; ++i) {
            ++steps;
            if (battle.FixedExecute(0) != 0) break;
        }
        battle.Exit();
        benchmark::DoNotOptimize(battle.GetSummary()->LastFishPos);
    }
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    // Each fight builds its fish, states and summary; the steps themselves allocate nothing.
    state.counters["allocs_per_step"] = static_cast<double>(BenchSupport::Allocations() - before) /
                                        static_cast<double>(std::max<int64_t>(steps, 1));
}
BENCHMARK(BM_AutoFishSteps)->Unit(benchmark::kMillisecond);

// One 40 ms physics step of the fixed-point fish and of its float twin under the same pulls.
template <class Physics, class Vec, class Scalar, class Step>
void PhysicsSteps(benchmark::State& state, Vec fish, Vec rod, Scalar fishForce, Scalar rodForce, Step dt) {
    Physics p;
    p.mass = Scalar(5);
    p.drag = Scalar(5);
    int64_t steps = 0;
    for (auto _ : state) {
        p.SetFishForce(fish, fishForce);
        p.SetRodForce(rod, rodForce);
        p.TickLogic(dt);
        benchmark::DoNotOptimize(p.position);
        if (++steps % 500 == 0) p.ResetValue(Vec());
    }
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
void BM_PhysicsStep_Fixed(benchmark::State& state) {
    using FIXEDMATH::FInt;
    using FIXEDMATH::FInt3;
    PhysicsSteps<BattleCore::CFishPhysicFixedMath>(state, FInt3(707, 0, 707), FInt3(0, 0, -1000), FInt(20),
                                                   FInt(3), 40);
}
BENCHMARK(BM_PhysicsStep_Fixed);
void BM_PhysicsStep_Float(benchmark::State& state) {
    using V = OrlaxEngine::Vector3;
    PhysicsSteps<BattleCore::CFishPhysicFloatMath>(state, V(0.707f, 0, 0.707f), V(0, 0, -1), 20.0f, 3.0f,
                                                   0.04f);
}
BENCHMARK(BM_PhysicsStep_Float);

// Square roots of the sizes the fight takes (squared lengths of thousandths, times 10^4).
const std::vector<uint64_t>& RootArguments() {
    static const std::vector<uint64_t> args = [] {
        std::mt19937_64 rng(7);
        std::vector<uint64_t> v(4096);
        for (auto& x : v) x = rng() >> (20 + rng() % 24);
        return v;
    }();
    return args;
}
void BM_Sqrt_Hardware(benchmark::State& state) {
    const auto& args = RootArguments();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FIXEDMATH::FixedMath::Sqrt64(args[i]));
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Sqrt_Hardware);
void BM_Sqrt_DigitByDigit(benchmark::State& state) {
    const auto& args = RootArguments();
    std::size_t i = 0;
    for (auto _ : state) {
        const uint64_t v = args[i];
        benchmark::DoNotOptimize(v < (uint64_t{1} << 32) ? FIXEDMATH::FixedMath::detail_sqrt::Root(v, 16)
                                                         : FIXEDMATH::FixedMath::detail_sqrt::Root(v, 32));
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Sqrt_DigitByDigit);

// A main table set with one spot and one fish, opened by the data pool proxy.
struct Tables {
    Tables() {
        using varnhold::Category;
        using varnhold::DpcValue;
        varnhold::DpcWriter w;
        const auto i32 = w.Scalar(Category::SDWORD);
        const auto f32 = w.Scalar(Category::FLOAT);
        const auto pos = w.Record({{"x", f32}, {"y", f32}, {"z", f32}});
        const auto spot = w.Record({{"tpId", i32},
                                    {"fishMinXValue", i32},
                                    {"fishMaxXValue", i32},
                                    {"fishDeadDistance", i32},
                                    {"fishVanishingValue", i32},
                                    {"fishInitPos", pos}});
        const auto fish = w.Record({{"tpId", i32},
                                    {"tensionModifier_Reel", f32},
                                    {"tensionModifier_NoReel", f32},
                                    {"tensionModifier_QTE", f32},
                                    {"baseHp", i32},
                                    {"fishAI", i32},
                                    {"fishMass", f32},
                                    {"fishDrag", f32}});
        const auto I = [](int64_t v) { return DpcValue::Int(v); };
        const auto F = [](double v) { return DpcValue::Float(v); };
        w.AddTable(
            "fisheries", spot,
            {DpcValue::List({I(0), I(-40), I(40), I(4), I(-10), DpcValue::List({F(0), F(-1), F(30)})})},
            {"tpId"});
        w.AddTable("fish", fish, {DpcValue::List({I(0), F(1), F(2), F(2.5), I(100), I(116), F(5), F(5)})},
                   {"tpId"});
        const auto data = w.Build();
        dir = std::filesystem::temp_directory_path() / "bench_battle_fight";
        std::filesystem::create_directories(dir);
        std::ofstream((dir / "elementdata.dpc").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        OrlaxEngine::Debug::SetEcho(false);  // the pool and the runner log
        OrlaxEngine::Application::SetPersistentDataPath(dir.string());
        DataPoolProxy::Instance().Init();
        for (const char* t : {"fisheries", "fish"})
            DataPoolProxy::Instance().SetKeyOfArray(E_DATA_POOL::MAIN, t, t, "tpId");
    }
    std::filesystem::path dir;
    DataPoolBattleTables tables;
};

// Byte 0 never holds the reel, so the fight runs all 3000 steps (120 s of play).
void BM_Replay3000Steps(benchmark::State& state) {
    static Tables t;
    BattleCore::CFishingMatchSetting setting;
    setting.MaxFrame = 3000;
    {
        OrlaxEngine::LogCapture log;
        BattleCore::CFishingMatch().Run(setting, t.tables);
        const auto lines = log.Texts(OrlaxEngine::LogType::Log);
        if (lines.size() != 3 || lines[1].find("Time: 120000 ms") == std::string::npos) {
            state.SkipWithError("the replay did not run its 3000 steps");
            return;
        }
    }
    for (auto _ : state) BattleCore::CFishingMatch().Run(setting, t.tables);
}
BENCHMARK(BM_Replay3000Steps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(argc, argv,
                                       {{"BM_PhysicsStep_Fixed", "BM_PhysicsStep_Float", "steps_per_s"},
                                        {"BM_Sqrt_Hardware", "BM_Sqrt_DigitByDigit", "items_per_second"}});
}
