/*
 * Carries the fish from one behaviour command to the next. Each fixed step in idle copies the
 * fish's readings to the blackboard, asks the behaviour routine for a command and enters the state
 * it names. The command follows as an "AI" event, once that state's Enter has set its defaults.
 * Dash, jump and dizzy count TimeMS down and return to idle when it falls below zero.
 */
#include "battle/FishStates.h"

#include <cmath>
#include <limits>

#include "battle/BattleTypes.h"
#include "battle/CBattleContext.h"
#include "battle/CBattleHelper.h"
#include "battle/CFishingFish.h"
#include "battle/FishBehaviour.h"
#include "core/reflection/CTuple.h"
#include "core/statemachine/StateMachine.h"
#include "fixedmath/Arith.h"

namespace BattleCore {

using FIXEDMATH::FInt;
using FIXEDMATH::FInt3;
using FIXEDMATH::detail::Narrow32;
using FIXEDMATH::detail::Sub32;
using Framework::Utils::NonOrlax::CTuple;

CFishingFish& FishBaseState::Fish() const {
    return *static_cast<CFishingFish*>(m_machine->owner());
}

// Casting NaN or a float outside the int32 range is undefined in C++, so those cases are settled
// before the cast. 16.9 counts as 16, and the lost fraction is not carried into the next step.
int32_t FishBaseState::StepMS(float deltaTime) {
    const float t = std::trunc(deltaTime);
    if (std::isnan(t)) return 0;
    if (t <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    if (t >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

// The result points into the tuple, so callers copy what they need before the sender closes it.
// Null params come through the dynamic_cast as null.
const FishCommand* FishBaseState::CommandOf(ITuple* params) {
    const auto* tuple = dynamic_cast<const CTuple<FishCommand>*>(params);
    return tuple && tuple->isValid() ? &tuple->t1 : nullptr;
}

// ---- Idle

void FishIdle::Enter(ITuple*, std::string_view) {
    CBlackboard& bb = *Fish().blackboard;
    bb.breakDash = false;
    bb.breakWander = false;
}

void FishIdle::Exit(std::string_view) {
    CBlackboard& bb = *Fish().blackboard;
    bb.breakDash = false;
    bb.breakWander = false;
}

void FishIdle::FixedTick(float) {
    CFishingFish& fish = Fish();
    CBlackboard& bb = *fish.blackboard;
    bb.FishPos = fish.GetLogic_Pos(false);
    fish.GetLogic_FishPrevForce(bb.FishForceDir, bb.FishForceValue);
    bb.FishAllForce = fish.GetLogic_PrevAllForce();
    bb.FishVelocity = fish.GetLogic_Velocity();
    bb.MaxXByY = fish.FishEntity->Logic_GetMaxXByY();
    // Without an owner the blackboard keeps its last ULT_State.
    if (fish.owner) bb.ULT_State = fish.owner->ULT_State;

    const FishCommand cmd = FishBehaviour::AI(fish.AI, bb);
    RunCommand(cmd);
}

void FishIdle::OnEvent(std::string_view eventName, ITuple*) {
    CBlackboard& bb = *Fish().blackboard;
    if (eventName == BATTLE_FISH_MESSAGE::breakWander)
        bb.breakWander = true;
    else if (eventName == BATTLE_FISH_MESSAGE::breakDash)
        bb.breakDash = true;
}

// NONE or an unknown type changes nothing: the fish stays idle and the next step asks again.
void FishIdle::RunCommand(const FishCommand& cmd) {
    std::string_view state;
    if (cmd.type == FishCommandConst::DASH)
        state = EnumFishState::Dash;
    else if (cmd.type == FishCommandConst::JUMP)
        state = EnumFishState::Jump;
    else if (cmd.type == FishCommandConst::WANDER)
        state = EnumFishState::Wander;
    else
        return;
    // Held here: the change below leaves this state and may run other code on the machine.
    Framework::SM::StateMachine& machine = *m_machine;
    const auto params = CTuple<FishCommand>::Create(cmd);
    machine.ChangeState(state, nullptr, true);
    // Has to follow the change: sent earlier, the event would reach idle, which ignores it.
    machine.NotifyEvent(AIEvent, params.get());
    params->Close();
}

// ---- Dash

void FishDash::Enter(ITuple*, std::string_view) {
    // Both draws are made even when a command is about to replace them; dropping or swapping them
    // would shift the random numbers drawn afterwards.
    const int32_t angle = CBattleHelper::CRandomRange(-60, 60);
    TimeMS = CBattleHelper::CRandomRange(3000, 5000);
    ForceDir = CBattleHelper::GetDashForceDir(angle);
    ForceValue = 20;
}

void FishDash::FixedTick(float deltaTime) {
    CFishingFish& fish = Fish();
    // Read every step, so holding or letting go acts at once: a force of 20 pushes as 15 while
    // held, and ForceValue itself stays 20.
    fish.SetLogic_FishForce(ForceDir, fish.blackboard->IsHold ? Sub32(ForceValue, 5) : ForceValue);
    TimeMS = Sub32(TimeMS, StepMS(deltaTime));
    // Zero still counts as running: 1000 ms in steps of 20 reaches 0 on step 50 and leaves on step
    // 51.
    if (TimeMS < 0) m_machine->ChangeState(EnumFishState::Idle, nullptr, true);
}

void FishDash::OnEvent(std::string_view eventName, ITuple* Params) {
    if (eventName == AIEvent) {
        const FishCommand* cmd = CommandOf(Params);
        if (!cmd) return;
        ForceDir = CBattleHelper::GetDashForceDir(cmd->dir);
        ForceValue = cmd->force;
        TimeMS = cmd->timeMS;
        // A command without a quick-time event leaves the owner's earlier QTE_CMD in place.
        if (cmd->qte && Fish().owner) Fish().owner->QTE_CMD = cmd->qte;
    } else if (eventName == BATTLE_FISH_MESSAGE::breakDash) {
        Framework::SM::StateMachine& machine = *m_machine;
        machine.ChangeState(EnumFishState::Idle, nullptr, true);
        // Repeated for idle after the change, because idle's Enter clears breakDash; the behaviour
        // routine then finds the flag set on the next idle step.
        machine.NotifyEvent(BATTLE_FISH_MESSAGE::breakDash, nullptr);
    }
}

// ---- Jump

void FishJump::Enter(ITuple*, std::string_view) {
    TimeMS = 2000;
    // The jump keeps pushing with the force the fish had before it, held for the whole jump.
    Fish().GetLogic_FishPrevForce(ForceDir, ForceValue);
}

void FishJump::FixedTick(float deltaTime) {
    Fish().SetLogic_FishForce(ForceDir, Narrow32(ForceValue.i));
    TimeMS = Sub32(TimeMS, StepMS(deltaTime));
    if (TimeMS < 0) m_machine->ChangeState(EnumFishState::Idle, nullptr, true);
}

void FishJump::OnEvent(std::string_view eventName, ITuple* Params) {
    if (eventName != AIEvent) return;
    // Only the time is taken; the command's direction, force and quick-time event have no effect
    // on a jump.
    if (const FishCommand* cmd = CommandOf(Params)) TimeMS = cmd->timeMS;
}

// ---- Dizzy

void FishDizzy::FixedTick(float deltaTime) {
    TimeMS = Sub32(TimeMS, StepMS(deltaTime));
    if (TimeMS < 0) m_machine->ChangeState(EnumFishState::Idle, nullptr, true);
}

}  // namespace BattleCore
