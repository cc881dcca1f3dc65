#pragma once
// Helpers of the fight-model tests: a fish on a context, and counting the battle stream's draws.
#include <cstdint>
#include <vector>

#include "battle/CBattleContext.h"
#include "battle/CBattleHelper.h"
#include "battle/CFishingFish.h"
#include "fixedmath/FRandom.h"
#include "testing/fixedmath/FixedMathTestSupport.h"

namespace BattleCore::testing {

// How many draws the battle stream has made since it was seeded with `seed`; -1 beyond `limit`.
inline int DrawsSince(uint32_t seed, int limit = 64) {
    std::vector<uint32_t> now;
    uint16_t nowIndex = 0;
    CBattleHelper::FRandom_Core.Dump(now, nowIndex);
    FIXEDMATH::FRandom ref;
    ref.Seed(seed);
    for (int n = 0; n <= limit; ++n) {
        std::vector<uint32_t> words;
        uint16_t index = 0;
        ref.Dump(words, index);
        if (index == nowIndex && words == now) return n;
        ref.Range(0, 1);
    }
    return -1;
}

// A context whose fish was made from its values; Fish_AI 117 keeps the fish idle.
struct FishOnContext {
    explicit FishOnContext(int32_t ai = 117) {
        context.Fish_AI = ai;
        context.InitFishCurrentParam();
    }
    CFishingFish& fish() { return *context.currentFishObj; }
    CFishPhysicFixedMath& physics() { return *context.currentFishObj->FishEntity->m_FixedMath; }

    CBattleContext context;
};

}  // namespace BattleCore::testing
