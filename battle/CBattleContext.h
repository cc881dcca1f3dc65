#pragma once
// One fish fight's tuning, spot geometry, fish values, seed and input mode, plus the live
// objects of the fight: the hooked fish and a quick-time event request waiting for the next
// step. "Units" are 1000 raw. The context owns its fish; the fish points back at it, so a
// context stays where it was made.
#include <cstdint>
#include <memory>
#include <optional>

#include "battle/BattleTypes.h"
#include "battle/CFishingFish.h"
#include "battle/IBattleTables.h"
#include "fixedmath/FInt3.h"

namespace BattleCore {

class CBattleContext {
public:
    CBattleContext() = default;
    CBattleContext(const CBattleContext&) = delete;
    CBattleContext& operator=(const CBattleContext&) = delete;

    FIXEDMATH::FInt3 fishInitPos{0, -1000, 30000};  // raw
    int64_t fishMinXValue = -40;                    // units
    int64_t fishMaxXValue = 40;
    int64_t fishDeadDistance = 4;      // near limit on z: landing test and the physics' lowest z
    int64_t fishEscapeDistance = 100;  // far limit on z: escape test
    int64_t fishVanishingValue = -10;  // z at which the lateral bound narrows to 0
    int64_t damagePerSec = 100;
    int64_t damagePerSecDelta = 10;
    int64_t rodElasticForce = 1;
    float ULT_ReelIncreaseCoefficient = 1.5f;
    int64_t ULT_DecreasePerSec = 10;
    int32_t ULT_Max = 100000;
    int32_t ULT_Current = 0;
    BATTLE_ULT_STATE ULT_State = BATTLE_ULT_STATE::IDLE;
    int64_t ULT_ForceAdditional = 10;
    float tensionModifier_QTE = 2.5f;
    float tensionModifier_NoReel = 2.0f;
    float tensionModifier_Reel = 1.0f;
    float tensionModifierUpRate = 1.0f;
    uint32_t RandomSeed = 1;
    bool IsAutoFish = false;
    int64_t Fish_MASS = 600;
    int64_t Fish_DRAG = 7000;
    int32_t Fish_AI = 116;
    int32_t Fish_HP = 100;
    std::shared_ptr<CFishingFish> currentFishObj;
    std::optional<QTEcmd> QTE_CMD;
    bool ownerIsBreak = false;

    // The spot's values from its row of "fisheries" and the fish's from its row of "fish", then
    // InitFishCurrentParam. A missing row (null) throws std::invalid_argument before anything is
    // stored; the other fields keep their values (the escape distance stays 100).
    void Init(const IBattleTableValue* fisheryVar, const IBattleTableValue* fishVar);
    // ULT_Current = 0, then a new fish from the current values (replacing any earlier one):
    // hit points, behaviour, mass and drag, start position, and the bounds in units.
    void InitFishCurrentParam();
};

}  // namespace BattleCore
