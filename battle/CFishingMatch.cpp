/*
 * Plays a whole fight in one call: it loads the two rows, feeds the battle one input byte per step
 * until a result code appears or the input ends, and logs the outcome.
 */
#include "battle/CFishingMatch.h"

#include <cstdint>

#include "battle/CBattle.h"
#include "battle/CBattleContext.h"
#include "engine/runtime/Debug.h"

namespace BattleCore {

void CFishingMatch::Run(const CFishingMatchSetting& setting, const IBattleTables& tables) {
    CBattle battle;
    CBattleContext context;
    const auto fishery = tables.FindByKey("fisheries", setting.FisheryID);
    const auto fish = tables.FindByKey("fish", setting.FishID);
    context.Init(fishery.get(), fish.get());
    // Seed and input mode are set before Enter, so the battle starts with them in place.
    context.RandomSeed = setting.RandomSeed;
    context.IsAutoFish = setting.Autofish;
    battle.Enter(context);

    // A command list takes precedence over MaxFrame; without one, every step gets input 0.
    const int32_t n = setting.cmdList ? static_cast<int32_t>(setting.cmdList->size()) : setting.MaxFrame;
    // A negative MaxFrame runs no step and must not report negative time.
    int32_t steps = n > 0 ? n : 0;
    int32_t result = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t cmd = setting.cmdList ? (*setting.cmdList)[static_cast<std::size_t>(i)] : 0;
        result = battle.FixedExecute(cmd);
        if (result != 0) {
            // If the 100th step ends the fight, i is 99 and the report says 99 * 40 = 3960 ms.
            steps = i;  // the ending step is not counted
            break;
        }
    }
    battle.Exit();

    Log("=====Result:============");
    // The summary is read after Exit, so it has to outlive that call.
    Log(Report(ResultName(result), steps, *battle.GetSummary()));
    Log("========================");
}

void CFishingMatch::Log(std::string_view message) {
    OrlaxEngine::Debug::Log(message);
}

std::string CFishingMatch::Report(std::string_view resultName, int32_t steps, const CBattleSummary& summary) {
    // Widened before multiplying, since 60 million steps of 40 ms already exceed 32 bits.
    const int64_t ms = static_cast<int64_t>(steps) * BATTLE_CONST::BATTLE_FIXEDTICK_MSec;
    std::string r = "Result:";
    r += resultName;
    r += "\nTime: " + std::to_string(ms) + " ms\n";
    r += "FISH POS: x=" + std::to_string(summary.LastFishPos.x) +
         " z=" + std::to_string(summary.LastFishPos.z) + " \n";
    r += "QTEDone: " + std::to_string(summary.QTEDone) + " times\n";
    r += "use_ULT_Ts: " + std::to_string(summary.use_ULT_Ts) + " times\n";
    return r;
}

std::string_view CFishingMatch::ResultName(int32_t code) {
    switch (code) {
        case 1:
            return "FAIL_EXCESSIVE_TENSION";
        case 2:
            return "FAIL_SWAM_AWAY";
        case 3:
            return "SUCCESS";
        case 4:
            return "FAIL_OTHER";
        default:
            return "";
    }
}

}  // namespace BattleCore
