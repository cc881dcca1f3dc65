#pragma once
// The fish's behaviour routines: asked every idle step for the next command. Every random
// number comes from the battle stream, in a fixed order, so a replay draws the same numbers.
#include <cstdint>

#include "battle/CBlackboard.h"
#include "battle/FishCommand.h"

namespace BattleCore {

class FishBehaviour {
public:
    static constexpr int32_t Sec_Half = 500;
    static constexpr int32_t Sec_One = 1000;
    static constexpr int32_t Sec_OneHalf = 1500;
    static constexpr int32_t Sec_Two = 2000;

    // 116 runs AI_116; every other id gives FishCommand::NONE.
    static FishCommand AI(int32_t AI, CBlackboard& blackboard);
    // Three draws, then one more when the chosen dash has a random direction.
    static FishCommand AI_116(CBlackboard& blackboard);
    static FishCommand AI_117(CBlackboard& blackboard);
    static FishCommand AI_121(CBlackboard& blackboard);
};

}  // namespace BattleCore
