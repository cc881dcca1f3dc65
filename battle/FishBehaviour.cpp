/*
 * Picks the fish's next command from the state on the blackboard. AI selects a behaviour by id,
 * and only 116 yields real commands here. AI_116 refreshes its settings, raises two counters and
 * takes the first case that fits: opening dash, ultimate release, held or very near, then open
 * water. The two counters and t_jumptimes carry over between calls, so the blackboard must persist
 * through the fight.
 */
#include "battle/FishBehaviour.h"

#include <cmath>

#include "battle/CBattleHelper.h"
#include "fixedmath/Arith.h"
#include "fixedmath/FixedMath.h"

namespace BattleCore {

using namespace FIXEDMATH::detail;

namespace {

int32_t Draw(int32_t min, int32_t max) {
    return CBattleHelper::CRandomRange(min, max);
}

// Whole metres of the horizontal distance: the integer root, divided in single precision.
int32_t HorizontalMetres(int64_t x, int64_t z) {
    // For x 3000 and z 4000 the root is 5000, giving 5; 5999 would also give 5.
    const int32_t root = FIXEDMATH::FixedMath::Sqrt(Add(Mul(x, x), Mul(z, z)));
    return static_cast<int32_t>(std::floor(static_cast<float>(root) / 1000.0f));
}

// floor(v * num / 10) in double precision.
int32_t Tenths(int32_t v, int32_t num) {
    // 11 * 9 / 10 is 9.9 and gives 9. Multiplying as double avoids integer overflow.
    return static_cast<int32_t>(std::floor(static_cast<double>(v) * num / 10.0));
}

FishCommand Dash(int32_t timeMS, int32_t dir, int32_t force, std::optional<QTEcmd> qte = std::nullopt) {
    return FishCommand::Create(FishCommandConst::DASH, timeMS, dir, force, qte);
}

// Reads t_doTimeMS and t_addPower, so both must be set before it is called.
QTEcmd Qte(BATTLE_QTE_TYPE type, int32_t maxTimeMS, const CBlackboard& bb) {
    return {type, maxTimeMS, bb.t_doTimeMS, bb.t_addPower};
}

}  // namespace

FishCommand FishBehaviour::AI(int32_t AI, CBlackboard& blackboard) {
    switch (AI) {
        case 116:
            return AI_116(blackboard);
        case 117:
            return AI_117(blackboard);
        case 121:
            return AI_121(blackboard);
        default:
            return FishCommand::NONE;
    }
}

FishCommand FishBehaviour::AI_117(CBlackboard&) {
    return FishCommand::NONE;
}
FishCommand FishBehaviour::AI_121(CBlackboard&) {
    return FishCommand::NONE;
}

FishCommand FishBehaviour::AI_116(CBlackboard& bb) {
    bb.t_addZandForce = 6;
    bb.t_addZandCrushForce = 15;
    bb.t_step = 10;
    bb.t_commonTimeMS = Sec_Half;
    bb.t_crushTimeMS = Sec_Half + 800;
    bb.t_doTimeMS = Sec_Half;
    bb.t_addTimeMS = Sec_Half + 800;

    // Drawn on every call, before a case is chosen; reordering these lines would hand the random
    // values to different fields.
    bb.t_crushRandom = Draw(10, 40);
    bb.t_addRandom = Draw(30, 50);
    bb.t_addPower = Draw(33, 50);

    const int64_t x = bb.FishPos.x;
    const int64_t z = bb.FishPos.z;
    const int32_t dist = HorizontalMetres(x, z);
    bb.t_crushTimeMS = Add32(bb.t_doTimeMS, 800);
    // At a distance of 5 this is 15 + 5 = 20, and t_zandForce below is 6 + 5 = 11.
    bb.t_zandCrushForce = Add32(bb.t_addZandCrushForce, dist);
    // Grows by 10 per call, even if an early case returns. The limit is redrawn between 10 and 40,
    // so a crush is certain once the counter reaches 40.
    bb.t_chooseCrush = Add32(bb.t_chooseCrush, bb.t_step);
    bb.t_chooseAdd = Add32(bb.t_chooseAdd, bb.t_step);
    bb.t_zandForce = Add32(bb.t_addZandForce, dist);

    const bool left = x <= 0;
    const bool crush = bb.t_chooseCrush >= bb.t_crushRandom;
    const bool add = bb.t_chooseAdd >= bb.t_addRandom;

    if (bb.t_jumptimes == 0) {
        bb.t_jumptimes = 1;
        return Dash(4000, -5, Tenths(bb.t_zandForce, 9));
    }
    if (bb.ULT_State == BATTLE_ULT_STATE::RELEASE) {
        // One jump per release: 1 becomes 2 here, later calls dash, and the IDLE state sets it
        // back to 1.
        if (bb.t_jumptimes == 1) {
            bb.t_jumptimes = 2;
            return FishCommand::Create(FishCommandConst::JUMP, Sec_One);
        }
        const int32_t dir = left ? Draw(-40, -30) : Draw(30, 40);
        return Dash(Sec_Half, dir, Tenths(bb.t_zandForce, 6));
    }
    if (bb.ULT_State == BATTLE_ULT_STATE::IDLE) bb.t_jumptimes = 1;

    // At x 0 or below the add prompt is RIGHT and the crush prompt LEFT; above 0 they swap.
    const QTEcmd addQte = Qte(left ? BATTLE_QTE_TYPE::RIGHT : BATTLE_QTE_TYPE::LEFT, bb.t_addTimeMS, bb);
    const QTEcmd crushQte = Qte(left ? BATTLE_QTE_TYPE::LEFT : BATTLE_QTE_TYPE::RIGHT, bb.t_crushTimeMS, bb);
    // The distance is compared raw: 10 thousandths of a metre, below the near line of any spot
    // whose dead distance is not 0.
    if (bb.IsHold || z <= 10) {
        if (crush) {
            // While IsHold is set the counter keeps growing, so further crushes become more
            // likely.
            if (!bb.IsHold) bb.t_chooseCrush = 0;
            const int32_t dir = left ? Draw(60, 80) : Draw(-80, -60);
            return Dash(bb.t_crushTimeMS, dir, Sub32(bb.t_zandCrushForce, 2), crushQte);
        }
        if (add) {
            bb.t_chooseAdd = 0;
            return Dash(bb.t_addTimeMS, left ? -50 : 50, Sub32(bb.t_zandForce, 2), addQte);
        }
        const int32_t dir = left ? Draw(-80, -60) : Draw(60, 80);
        return Dash(bb.t_commonTimeMS, dir, Sub32(bb.t_zandForce, 2));
    }
    // Crush goes before add. If both are due, the add counter is not reset and add stays likely
    // for the next call.
    if (crush) {
        bb.t_chooseCrush = 0;
        const int32_t dir = left ? Draw(60, 80) : Draw(-80, -60);
        // At a distance of 5 this is 2 * 20 = 40, against 18 in the held case.
        return Dash(bb.t_crushTimeMS, dir, Mul32(2, bb.t_zandCrushForce), crushQte);
    }
    if (add) {
        bb.t_chooseAdd = 0;
        return Dash(bb.t_addTimeMS, left ? -50 : 50, Add32(bb.t_zandForce, 3), addQte);
    }
    const int32_t dir = left ? Draw(-80, -60) : Draw(60, 80);
    return Dash(bb.t_commonTimeMS, dir, bb.t_zandForce);
}

}  // namespace BattleCore
