/*
 * Advances a fight one step at a time: an input byte, or the automatic player in its place,
 * becomes rod index, sign, hold and ULT flag, and ExecuteLogic applies these to the fish, the ULT
 * charge, the tension budget and the quick-time event before it picks a result code. State is
 * split between the members here, the borrowed context (ULT, waiting event request, fish) and the
 * fish's blackboard. Enter has to come first, because a step uses the context and the summary it
 * sets up. The order inside a step is part of the result: moving a block changes the fight.
 */
#include "battle/CBattle.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "battle/CBattleHelper.h"
#include "core/statemachine/StateMachine.h"
#include "fixedmath/Arith.h"

namespace BattleCore {

using FIXEDMATH::FInt;
using FIXEDMATH::FInt3;
using namespace FIXEDMATH::detail;

namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// floor of a double product, back to 32 bits (saturating; the products here are small).
int32_t Floor32(double v) {
    return FloorToInt32(v);
}

}  // namespace

// Both pointers are followed unchecked; Enter has already refused a context without a fish.
CFishingFish& CBattle::Fish() const {
    return *m_context->currentFishObj;
}

void CBattle::Enter(CBattleContext& context) {
    if (!context.currentFishObj) throw std::invalid_argument("CBattle.Enter: the context has no fish");
    m_context = &context;
    // With the default 6000 and a cost of 40 a step, 150 held steps reach 0 and the 151st fails.
    Self_FailedTimeMS = FailedTimeMS;
    CBlackboard& bb = *Fish().blackboard;
    bb.CurrentFailedTime = 0;
    bb.QteSuccessTime = 0;
    context.ULT_Current = 0;
    context.ULT_State = BATTLE_ULT_STATE::IDLE;
    // Restarts the process-wide battle stream, so draws made before this point cannot shift the
    // fight's own.
    CBattleHelper::SetCRandomSeed(context.RandomSeed);
    EnterLogic();
}

void CBattle::EnterLogic() {
    LogicCurrentFrame = 0;
    // A new object instead of a cleared one: a caller still holding the last fight's summary keeps
    // its numbers.
    m_summary = std::make_shared<CBattleSummary>();
    ResetBattleQTE();
}

int32_t CBattle::FixedExecute(uint8_t cmd) {
    if (!m_context) throw std::logic_error("CBattle.FixedExecute: no fight entered");
    int32_t rod = 0;
    int32_t sign = 0;
    bool hold = false;
    bool ult = false;
    if (m_context->IsAutoFish)
        AutoFishLogic(BATTLE_CONST::BATTLE_FIXEDTICK_MSec, rod, sign, hold, ult);
    else
        GetLogicInput(cmd, rod, sign, hold, ult);
    return ExecuteLogic(BATTLE_CONST::BATTLE_FIXEDTICK_MSec, rod, sign, hold, ult);
}

void CBattle::Exit() {
    ExitLogic();
}

// The summary and context stay set, so the result can be read after Exit; the guards make a call
// before Enter harmless.
void CBattle::ExitLogic() {
    if (m_summary && m_context && m_context->currentFishObj)
        m_summary->LastFishPos = Fish().GetLogic_Pos(false);
    LogicCurrentFrame = 0;
    ResetBattleQTE();
}

void CBattle::GetLogicInput(uint8_t cmd, int32_t& LogicInput_RodAngle, int32_t& LogicInput_Sign,
                            bool& LogicInput_Hold, bool& LogicInput_ULT) {
    CBattleHelper::DecodeCMD(cmd, LogicInput_RodAngle, LogicInput_Sign, LogicInput_Hold, LogicInput_ULT);
}

// What holding the reel for one step takes from the budget, in double precision, left to right.
int32_t CBattle::ReelCost(int32_t deltaTimeMS) const {
    // The fraction is lost in each step, not carried over: 40 ms at 1.33 costs 53, not 53.2.
    return Floor32(static_cast<double>(deltaTimeMS) * static_cast<double>(m_context->tensionModifier_Reel) *
                   static_cast<double>(m_context->tensionModifierUpRate));
}

void CBattle::AutoFishLogic(int32_t deltaTimeMS, int32_t& LogicInput_RodAngle, int32_t& LogicInput_Sign,
                            bool& LogicInput_Hold, bool& LogicInput_ULT) {
    LogicInput_RodAngle = 0;
    LogicInput_Sign = 1;
    LogicInput_Hold = true;
    LogicInput_ULT = m_context->ULT_State == BATTLE_ULT_STATE::READY;
    // Uses the clamp and cost of ExecuteLogic: with a cost of 40, a budget of 40 still holds (0
    // left), while 39 gives -1 and lets go.
    int32_t predicted = Clamp(Self_FailedTimeMS, 0, FailedTimeMS);
    if (m_context->ULT_State != BATTLE_ULT_STATE::RELEASE)
        predicted = Sub32(predicted, ReelCost(deltaTimeMS));
    if (predicted < 0) LogicInput_Hold = false;
    if (QTE_IsStart) {
        if (QTE_Type == BATTLE_QTE_TYPE::RIGHT) {
            // Index 3 is 50 degrees by default; it must not be 0, since a straight rod answers
            // neither side.
            LogicInput_RodAngle = 3;
            LogicInput_Sign = 1;
        } else if (QTE_Type == BATTLE_QTE_TYPE::LEFT) {
            LogicInput_RodAngle = 3;
            LogicInput_Sign = -1;
        }
    }
}

int32_t CBattle::ExecuteLogic(int32_t deltaTimeMS, int32_t LogicInput_RodAngle, int32_t LogicInput_Sign,
                              bool LogicInput_Hold, bool LogicInput_ULT) {
    // Checked before anything changes, so a bad index leaves the fight as it was.
    if (LogicInput_RodAngle < 0 || LogicInput_RodAngle >= static_cast<int32_t>(InputLevel.size()))
        throw std::out_of_range("CBattle.ExecuteLogic: rod index " + std::to_string(LogicInput_RodAngle));
    CBattleContext& ctx = *m_context;
    CFishingFish& fish = Fish();
    CBlackboard& bb = *fish.blackboard;

    const int32_t level =
        LogicInput_RodAngle == 0
            ? 0
            : Mul32(InputLevel[static_cast<std::size_t>(LogicInput_RodAngle)], LogicInput_Sign);
    // Taken before the release below: the step that starts a release still uses the player's
    // angle, later release steps use 0.
    const BATTLE_ULT_STATE startState = ctx.ULT_State;
    const int32_t rodAngle = startState == BATTLE_ULT_STATE::RELEASE ? 0 : level;
    const int32_t reelForce = LogicInput_Hold ? iHoldReelForce : isNBGBattle ? 0 : iNotHoldReelForce;

    if (startState == BATTLE_ULT_STATE::READY && LogicInput_ULT) {
        ctx.ULT_State = BATTLE_ULT_STATE::RELEASE;
        fish.fsm->NotifyEvent(BATTLE_FISH_MESSAGE::breakDash, nullptr);
        m_summary->use_ULT_Ts = Add32(m_summary->use_ULT_Ts, 1);
    }

    // Written before TickLogic so the fish can see this step's hold; Rodforce and RodAngle, set
    // further down, are still the previous step's there.
    bb.IsHold = LogicInput_Hold;
    fish.TickLogic(deltaTimeMS);
    if (ctx.QTE_CMD) {
        // Handled after TickLogic, so a request made during it starts in this same step. It is
        // cleared even when OnBattleQTE drops it, so it is not tried again after a release.
        const QTEcmd qte = *ctx.QTE_CMD;
        OnBattleQTE(qte);
        ctx.QTE_CMD.reset();
    }

    FInt3 dir;
    int32_t pull = 0;
    fish.GetLogic_GetRodForceByAngle(rodAngle, dir, pull);
    pull = Mul32(pull, Narrow32(ctx.rodElasticForce));
    // The fish's own pull this step caps the line's: a fish that pulls nothing is not pulled.
    const int64_t own = fish.GetLogic_FishForceValue();
    if (own < static_cast<int64_t>(pull)) pull = Narrow32(own);
    bb.Rodforce = pull;
    bb.RodAngle = rodAngle;

    // With a pull of 100, holding gives 120 and letting go 94; under a release with the default
    // values, 120 becomes 10 + 120 * 1 = 130.
    int32_t lineForce = Add32(pull, reelForce);
    if (ctx.ULT_State == BATTLE_ULT_STATE::RELEASE) {
        // The coefficient counts in whole steps: 1.5 multiplies by 1.
        const int32_t coefficient = Floor32(static_cast<double>(ctx.ULT_ReelIncreaseCoefficient));
        lineForce = Add32(Narrow32(ctx.ULT_ForceAdditional), Mul32(lineForce, coefficient));
    }
    fish.SetLogic_SetRodForce(dir, FInt(lineForce));
    // Needs the force just set; the distance tests below then see the position after this step's
    // move.
    fish.TickPhysic(deltaTimeMS);

    if (ctx.ULT_State == BATTLE_ULT_STATE::RELEASE) {
        // The rate is multiplied by milliseconds: 10 * 40 takes 400 a step, so a charge of 100000
        // with nothing added ends in the 251st step.
        ctx.ULT_Current = Sub32(ctx.ULT_Current, Mul32(Narrow32(ctx.ULT_DecreasePerSec), deltaTimeMS));
        if (ctx.ULT_Current < 0) {
            ctx.ULT_Current = 0;
            ctx.ULT_State = BATTLE_ULT_STATE::IDLE;
        }
    }

    // Clamped before the change, so a step may end above the full budget or below 0.
    Self_FailedTimeMS = Clamp(Self_FailedTimeMS, 0, FailedTimeMS);
    if (!LogicInput_Hold) {
        Self_FailedTimeMS = Add32(
            Self_FailedTimeMS,
            Floor32(static_cast<double>(deltaTimeMS) * static_cast<double>(ctx.tensionModifier_NoReel)));
        bb.CurrentFailedTime = Self_FailedTimeMS;
    } else if (ctx.ULT_State != BATTLE_ULT_STATE::RELEASE) {
        // Holding is free during a release, but the state is read after the drain, so the step
        // that ends the release pays.
        Self_FailedTimeMS = Sub32(Self_FailedTimeMS, ReelCost(deltaTimeMS));
    }

    // The charge must exceed the maximum: exactly 100000 stays IDLE. A reward from TickBattleQTE
    // below is counted in the next step.
    if (ctx.ULT_State == BATTLE_ULT_STATE::READY) {
        ctx.ULT_Current = ctx.ULT_Max;
    } else if (ctx.ULT_State == BATTLE_ULT_STATE::IDLE && ctx.ULT_Current > ctx.ULT_Max) {
        ctx.ULT_Current = ctx.ULT_Max;
        ctx.ULT_State = BATTLE_ULT_STATE::READY;
    }

    // Runs before the failure test, so an answered event can save the step: 20 - 40 = -20, plus a
    // regain of 100, leaves 80.
    TickBattleQTE(rodAngle, deltaTimeMS);

    // Whole units, rounded down.
    const FInt3 pos = fish.GetLogic_Pos(false);
    const int64_t zm = FloorDivAsDouble(pos.z, 1000);
    if (!isNBGBattle) {
        // The first match wins, so an empty budget outranks an escape. With a limit of 100, z =
        // 100999 counts as 100 and is still inside; 101000 escapes.
        if (Self_FailedTimeMS < 0) return 1;
        if (zm > ctx.fishEscapeDistance) return 2;
    }
    // The physics keeps z at or beyond the dead distance, so this holds only for a fish that
    // started inside it and has not moved yet (it jumped in the first step).
    if (zm < ctx.fishDeadDistance) return 3;
    return ctx.ownerIsBreak ? 4 : 0;
}

// The reset comes first, so even a dropped request ends the event that was running.
void CBattle::OnBattleQTE(const QTEcmd& qte) {
    ResetBattleQTE();
    if ((qte.type != BATTLE_QTE_TYPE::LEFT && qte.type != BATTLE_QTE_TYPE::RIGHT) ||
        m_context->ULT_State == BATTLE_ULT_STATE::RELEASE)
        return;
    QTE_Type = qte.type;
    QTE_TimeMS = qte.maxTimeMS;
    QTE_NeedTimeMS = qte.needTimeMS;
    QTE_TotalNeedTimeMS = qte.needTimeMS;
    QTE_UtlAddValue = qte.utlAddValue;
    QTE_IsStart = true;
}

void CBattle::TickBattleQTE(int32_t LogicInput_RodAngle, int32_t deltaTimeMS) {
    if (!QTE_IsStart) return;
    QTE_TimeMS = Sub32(QTE_TimeMS, deltaTimeMS);
    // Clamped before the change, as with the budget, so wrong or missing answers cannot pile up
    // more than the starting need plus one step.
    int32_t need = QTE_NeedTimeMS;
    if (need < 0) need = 0;
    if (need > QTE_TotalNeedTimeMS) need = QTE_TotalNeedTimeMS;

    const bool pulled = (QTE_Type == BATTLE_QTE_TYPE::RIGHT && LogicInput_RodAngle > 0) ||
                        (QTE_Type == BATTLE_QTE_TYPE::LEFT && LogicInput_RodAngle < 0);
    if (pulled) {
        // A need of 80 goes 40, 0, -40 and succeeds on the third answered step, because 0 is not
        // yet below 0.
        const int32_t left = Sub32(need, deltaTimeMS);
        QTE_NeedTimeMS = left;
        // Single precision, as the budget regain has always been computed.
        const float regain = m_context->tensionModifier_QTE * static_cast<float>(deltaTimeMS);
        // Credited on each answered step, not just on success: 2.5 * 40 gives 100.
        Self_FailedTimeMS = Add32(Self_FailedTimeMS, FloorToInt32(regain));
        if (left < 0) {
            // Success wins over a time-out in the same step.
            m_context->ULT_Current = Add32(m_context->ULT_Current, QTE_UtlAddValue);
            CBlackboard& bb = *Fish().blackboard;
            bb.QteSuccessTime = Add32(bb.QteSuccessTime, 1);
            // Must follow the reward above, since it zeroes QTE_UtlAddValue.
            ResetBattleQTE();
            m_summary->QTEDone = Add32(m_summary->QTEDone, 1);
            return;
        }
    } else {
        QTE_NeedTimeMS = Add32(need, deltaTimeMS);
    }
    if (QTE_TimeMS <= 0) ResetBattleQTE();
}

void CBattle::ResetBattleQTE() {
    QTE_IsStart = false;
    QTE_Type = BATTLE_QTE_TYPE::NONE;
    QTE_TimeMS = 0;
    QTE_NeedTimeMS = 0;
    QTE_TotalNeedTimeMS = 0;
    QTE_UtlAddValue = 0;
}

// TickBattleQTE already counts a success, so calling this for the same event counts it twice.
void CBattle::LogicRecordQTE() {
    if (m_summary) m_summary->QTEDone = Add32(m_summary->QTEDone, 1);
}

// ExecuteLogic already counts a release; this adds one more.
void CBattle::LogicRecordULT() {
    if (m_summary) m_summary->use_ULT_Ts = Add32(m_summary->use_ULT_Ts, 1);
}

}  // namespace BattleCore
