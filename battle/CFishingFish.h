#pragma once
// The hooked fish of one fight: its physics facade (always the fixed-point twin on 40 ms
// steps), its blackboard, its seven-state machine and its fight values. A fight step ticks
// the states (TickLogic), sets the line's pull, then steps the physics (TickPhysic).
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/CBlackboard.h"
#include "battle/CFishEntity.h"
#include "core/statemachine/StateMachine.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt3.h"

namespace BattleCore {

class CBattleContext;

class CFishingFish {
public:
    CFishingFish() = default;
    // The states reach the fish through the machine's owner pointer.
    CFishingFish(const CFishingFish&) = delete;
    CFishingFish& operator=(const CFishingFish&) = delete;

    CBattleContext* owner = nullptr;  // not owned
    int32_t HP = 0;
    int32_t CurrentHP = 0;
    std::vector<int32_t> DizzyHP;
    int32_t DizzyHPIndex = 0;
    int32_t AI = 0;  // behaviour id
    std::unique_ptr<Framework::SM::StateMachine> fsm;
    std::unique_ptr<CFishEntity> FishEntity;
    std::unique_ptr<CBlackboard> blackboard;

    // New entity, blackboard and machine with the seven states, then the idle state entered.
    void Init(CBattleContext& context);
    void TickLogic(int32_t deltaTime);
    // Skipped while jumping: the fish hangs still and keeps the force set for the step.
    void TickPhysic(int32_t deltaTime);

    void SetAI(int32_t value) { AI = value; }
    void SetHP(int32_t value) { HP = value; }
    void SetCurrentHP(int32_t value) { CurrentHP = value; }
    void SetDizzyHP(std::vector<int32_t> value) { DizzyHP = std::move(value); }
    // Raw max(floor(value), 1): a mass or drag from the tables is never below 1.
    void SetMass(float value);
    void SetDrag(float value);
    // Metres: each value x 1000 in single precision, floored.
    void SetMinMaxXPos(float min, float max, float v, float near, float far);
    void SetLogic_InitPos(const FIXEDMATH::FInt3& pos);

    FIXEDMATH::FInt3 GetLogic_Pos(bool xyPlane) const;
    void SetLogic_SetRodForce(const FIXEDMATH::FInt3& dir, FIXEDMATH::FInt size);
    void GetLogic_GetRodForceByAngle(int32_t angle, FIXEDMATH::FInt3& dir, int32_t& force) const;
    void SetLogic_FishForce(const FIXEDMATH::FInt3& dir, int32_t size);
    void GetLogic_FishForce(FIXEDMATH::FInt3& dir, FIXEDMATH::FInt& size) const;
    int64_t GetLogic_FishForceValue() const;
    void GetLogic_FishPrevForce(FIXEDMATH::FInt3& dir, FIXEDMATH::FInt& size) const;
    FIXEDMATH::FInt3 GetLogic_Velocity() const;
    FIXEDMATH::FInt3 GetLogic_PrevAllForce() const;
    int64_t GetLogic_MaxXByY() const;
};

}  // namespace BattleCore
