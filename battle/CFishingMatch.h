#pragma once
// Replays one fish fight offline from a setting: the spot's and the fish's rows, the seed, the
// input mode and the input bytes (or a number of steps), then writes a short report to the
// engine console. For tools.
#include <string>
#include <string_view>

#include "battle/BattleTypes.h"
#include "battle/IBattleTables.h"

namespace BattleCore {

class CFishingMatch {
public:
    // Rows are looked up in "fisheries" by FisheryID and in "fish" by FishID. A missing row
    // throws (CBattleContext::Init) before any step and nothing is logged.
    void Run(const CFishingMatchSetting& setting, const IBattleTables& tables);

    static void Log(std::string_view message);

    // The five report lines of a finished replay; the result name is empty when the input ran out.
    static std::string Report(std::string_view resultName, int32_t steps, const CBattleSummary& summary);
    // "" for 0 and for codes outside 1 ... 4.
    static std::string_view ResultName(int32_t code);
};

}  // namespace BattleCore
