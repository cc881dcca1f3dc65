#pragma once
// The shared notebook of one hooked fish: the fight step writes the player's input, the idle
// state copies the physics results, and the behaviour routine keeps its tuning values and
// counters here between calls. Plain public fields; every field is part of the fight's state.
#include <cstdint>
#include <typeindex>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/CSubBlackboard.h"
#include "fixedmath/FFactor.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt2.h"
#include "fixedmath/FInt3.h"

namespace BattleCore {

class CBlackboard {
public:
    CBlackboard();

    int32_t SceneMinXValue = 0;
    int32_t SceneMaxXValue = 0;
    int32_t SceneMaxYValue = 0;
    int32_t SceneVanishingYValue = 0;
    FIXEDMATH::FInt3 FishPos;
    FIXEDMATH::FInt3 FishForceDir;
    FIXEDMATH::FInt FishForceValue;
    FIXEDMATH::FInt3 FishVelocity;
    FIXEDMATH::FInt3 FishAllForce;
    bool IsHold = false;
    int32_t Rodforce = 0;
    int32_t RodAngle = 0;
    BATTLE_ULT_STATE ULT_State = BATTLE_ULT_STATE::IDLE;
    bool breakDash = false;
    bool breakWander = false;
    int64_t MaxXByY = 0;
    int32_t CurrentFailedTime = 0;
    int32_t QteSuccessTime = 0;

    // Behaviour routine: tuning values rewritten on every call, and counters kept between calls.
    int32_t t_jumptimes = 0;
    int32_t t_rightdir = 0;
    int32_t t_leftdir = 0;
    int32_t t_zandForce = 0;
    int32_t t_zandCrushFor = 0;
    int32_t t_addZandForce = 0;
    int32_t t_addZandCrush = 0;
    int32_t t_hold = 0;
    int32_t t_crushTimeMS = 0;
    int32_t t_doTimeMS = 0;
    int32_t t_chooseOne = 0;
    int32_t t_chooseQTE = 0;
    int32_t t_POWER = 0;
    int32_t t_xMaxQTE = 0;
    int32_t t_xMinQTE = 0;
    int32_t t_xMax = 0;
    int32_t t_xMin = 0;
    int32_t t_chooseCrush = 0;
    int32_t t_chooseAdd = 0;
    int32_t t_addZandCrushForce = 20;
    int32_t t_commonTimeMS = 0;
    int32_t t_addTimeMS = 0;
    int32_t t_step = 10;
    int32_t t_crushRandom = 0;
    int32_t t_addRandom = 0;
    int32_t t_addPower = 0;
    int32_t t_zandCrushForce = 0;

    std::vector<std::type_index> supportType;
    CSubBlackboard<FIXEDMATH::FInt> m_dict_fint;
    CSubBlackboard<FIXEDMATH::FInt2> m_dict_fint2;
    CSubBlackboard<FIXEDMATH::FInt3> m_dict_fint3;
    CSubBlackboard<FIXEDMATH::FFactor> m_dict_factor;
    CSubBlackboard<int32_t> m_dict_int;
    CSubBlackboard<int64_t> m_dict_long;
    CSubBlackboard<bool> m_dict_bool;
};

}  // namespace BattleCore
