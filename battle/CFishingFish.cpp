/*
 * Ties the fish's physics, blackboard and state machine together for one fight, and turns float
 * settings into the whole raw numbers the physics takes. Init must run before the other methods,
 * which work through the objects it creates. Most of the rest forwards to the physics entity.
 */
#include "battle/CFishingFish.h"

#include <cmath>

#include "battle/BattleTypes.h"
#include "battle/FishStates.h"
#include "fixedmath/Arith.h"

namespace BattleCore {

using FIXEDMATH::FInt;
using FIXEDMATH::FInt3;

namespace {
// floor, saturating; NaN gives 0.
int64_t FloorToInt64(float v) {
    // The value is already whole after floor, so the helper only adds the saturating conversion.
    return FIXEDMATH::detail::RoundHalfEvenToInt64(std::floor(static_cast<double>(v)));
}
int32_t FloorThousandths(float v) {
    // The product is formed in single precision before widening; widening first could change the
    // last thousandth. Floor goes down for negatives too: -0.0005 gives -1, not 0.
    return FIXEDMATH::detail::RoundHalfEvenToInt32(std::floor(static_cast<double>(v * 1000.0f)));
}
// The value is taken as raw, without a factor of 1000: 24.9 gives 24 and 0.4 gives 1. The lower
// limit keeps the mass usable as a divisor.
FInt AtLeastOne(float v) {
    const int64_t raw = FloorToInt64(v);
    return FInt(raw < 1 ? 1 : raw);
}
}  // namespace

void CFishingFish::Init(CBattleContext& context) {
    owner = &context;
    FishEntity = std::make_unique<CFishEntity>();
    // With the fixed twin chosen, this constant sets the physics step, whatever time TickPhysic is
    // given.
    FishEntity->InitMode(true, BATTLE_CONST::BATTLE_FIXEDTICK_MSec);
    blackboard = std::make_unique<CBlackboard>();
    fsm = std::make_unique<Framework::SM::StateMachine>(this);
    fsm->AddState<FishIdle>();
    fsm->AddState<FishDizzy>();
    fsm->AddState<FishDead>();
    fsm->AddState<FishArmor>();
    fsm->AddState<FishDash>();
    fsm->AddState<FishJump>();
    fsm->AddState<FishWander>();
    fsm->ChangeState(EnumFishState::Idle, nullptr, true);
}

void CFishingFish::TickLogic(int32_t deltaTime) {
    // The states receive milliseconds as a float, not seconds.
    fsm->FixedTick(static_cast<float>(deltaTime));
}

void CFishingFish::TickPhysic(int32_t deltaTime) {
    // A skipped step also leaves the previous forces and the stored corridor half-width as they
    // were.
    if (FishEntity && fsm->currStateName() != EnumFishState::Jump)
        FishEntity->TickPhysic(static_cast<float>(deltaTime));
}

void CFishingFish::SetMass(float value) {
    FishEntity->Logic_SetMass(AtLeastOne(value));
}
void CFishingFish::SetDrag(float value) {
    FishEntity->Logic_SetDrag(AtLeastOne(value));
}

void CFishingFish::SetMinMaxXPos(float min, float max, float v, float near, float far) {
    const int32_t minX = FloorThousandths(min);
    const int32_t maxX = FloorThousandths(max);
    const int32_t vanish = FloorThousandths(v);
    const int32_t nearZ = FloorThousandths(near);
    const int32_t farZ = FloorThousandths(far);
    // The blackboard gets the same floored integers as the physics, so both describe one corridor;
    // near goes to the physics alone.
    blackboard->SceneMinXValue = minX;
    blackboard->SceneMaxXValue = maxX;
    blackboard->SceneMaxYValue = farZ;
    blackboard->SceneVanishingYValue = vanish;
    FishEntity->Logic_SetMinMaxXPos(minX, maxX, vanish, nearZ, farZ);
}

void CFishingFish::SetLogic_InitPos(const FInt3& pos) {
    FishEntity->Logic_ResetValue(pos);
}

FInt3 CFishingFish::GetLogic_Pos(bool) const {
    return FishEntity->Logic_GetPos(false);
}

void CFishingFish::SetLogic_SetRodForce(const FInt3& dir, FInt size) {
    FishEntity->Logic_SetRodForce(dir, size);
}

void CFishingFish::GetLogic_GetRodForceByAngle(int32_t angle, FInt3& dir, int32_t& force) const {
    FishEntity->Logic_GetRodForceByAngle(angle, dir, force);
}

void CFishingFish::SetLogic_FishForce(const FInt3& dir, int32_t size) {
    // The size is already raw: 12 stays 12 thousandths.
    FishEntity->Logic_SetFishForce(dir, FInt(size));
}

// This is the force waiting for the next step, so read it before TickPhysic, which sets the size
// to 0.
void CFishingFish::GetLogic_FishForce(FInt3& dir, FInt& size) const {
    dir = FishEntity->Logic_GetFishForceDir();
    size = FishEntity->Logic_GetFishForceValue();
}

int64_t CFishingFish::GetLogic_FishForceValue() const {
    return FishEntity->Logic_GetFishForceValue().i;
}

void CFishingFish::GetLogic_FishPrevForce(FInt3& dir, FInt& size) const {
    dir = FishEntity->Logic_GetPrevFishForceDir();
    size = FishEntity->Logic_GetPrevFishForceValue();
}

FInt3 CFishingFish::GetLogic_Velocity() const {
    // Includes the last step's line pull, which is added after damping.
    return FishEntity->Logic_GetVelocity();
}
FInt3 CFishingFish::GetLogic_PrevAllForce() const {
    return FishEntity->Logic_GetPrevAllForce();
}
int64_t CFishingFish::GetLogic_MaxXByY() const {
    return FishEntity->Logic_GetMaxXByY();
}

}  // namespace BattleCore
