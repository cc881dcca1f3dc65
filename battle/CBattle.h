#pragma once
// One fish fight run in fixed 40 ms steps, one input byte a step: the ULT, the fish's
// behaviour, the quick-time event, the rod's pull and the reel force, the fish's physics and
// the tension budget. Integer and fixed-point arithmetic plus a few floors of float products of
// fixed inputs; every random number comes from the battle stream seeded at Enter, so the same
// context, seed and bytes give the same fight. One fight at a time, main thread only.
//
// A fight: Enter, FixedExecute per step until it returns non-zero (it does not stop by itself),
// then Exit. Result codes: 0 on, 1 tension budget below 0, 2 beyond the escape distance,
// 3 nearer than the dead distance, 4 broken off by the owner.
#include <array>
#include <cstdint>
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/CBattleContext.h"

namespace BattleCore {

class CBattle {
public:
    static inline int32_t FailedTimeMS = 6000;  // the full tension budget

    // Rod angle in degrees, before the sign, for rod index 0 to 4.
    std::array<int32_t, 5> InputLevel{0, 7, 25, 50, 75};
    int32_t iHoldReelForce = 20;
    int32_t iNotHoldReelForce = -6;
    // No tension or escape failures and no backward reel force; nothing sets it.
    bool isNBGBattle = false;
    int32_t Self_FailedTimeMS = 6000;
    int32_t LogicCurrentFrame = 0;

    bool QTE_IsStart = false;
    BATTLE_QTE_TYPE QTE_Type = BATTLE_QTE_TYPE::NONE;
    int32_t QTE_TimeMS = 0;
    int32_t QTE_NeedTimeMS = 0;
    int32_t QTE_TotalNeedTimeMS = 0;
    int32_t QTE_UtlAddValue = 0;

    // The context must hold its fish (Init or InitFishCurrentParam) and outlive the fight;
    // without a fish it throws std::invalid_argument.
    void Enter(CBattleContext& context);
    // Throws std::logic_error before Enter.
    int32_t FixedExecute(uint8_t cmd);
    // The summary keeps the fish's last position.
    void Exit();

    CBattleContext* GetContext() const { return m_context; }
    // Made by Enter; null before.
    const std::shared_ptr<CBattleSummary>& GetSummary() const { return m_summary; }

    void EnterLogic();
    void ExitLogic();
    static void GetLogicInput(uint8_t cmd, int32_t& LogicInput_RodAngle, int32_t& LogicInput_Sign,
                              bool& LogicInput_Hold, bool& LogicInput_ULT);
    // A player who keeps reeling: lets go when the step would empty the budget, answers a
    // running quick-time event and releases a ready ULT.
    void AutoFishLogic(int32_t deltaTimeMS, int32_t& LogicInput_RodAngle, int32_t& LogicInput_Sign,
                       bool& LogicInput_Hold, bool& LogicInput_ULT);
    // LogicInput_RodAngle is the rod index 0 to 4 (checked: std::out_of_range).
    int32_t ExecuteLogic(int32_t deltaTimeMS, int32_t LogicInput_RodAngle, int32_t LogicInput_Sign,
                         bool LogicInput_Hold, bool LogicInput_ULT);
    // Replaces any running event; dropped unless LEFT or RIGHT with the ULT not released.
    void OnBattleQTE(const QTEcmd& qte);
    // The first argument is the step's rod angle in degrees.
    void TickBattleQTE(int32_t LogicInput_RodAngle, int32_t deltaTimeMS);
    void ResetBattleQTE();
    void LogicRecordQTE();
    void LogicRecordULT();
    void DisposeExecuteRet(int32_t Ret) { (void)Ret; }

private:
    CFishingFish& Fish() const;
    int32_t ReelCost(int32_t deltaTimeMS) const;

    CBattleContext* m_context = nullptr;  // not owned
    std::shared_ptr<CBattleSummary> m_summary;
};

}  // namespace BattleCore
