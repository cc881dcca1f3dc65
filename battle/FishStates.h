#pragma once
// The hooked fish's seven states on the core state machine, whose owner is the CFishingFish.
// The idle state asks the behaviour routine for a command every step; a dash or a jump pushes
// with a fixed force for its time and then returns to idle.
#include <cstdint>
#include <string_view>

#include "battle/FishCommand.h"
#include "core/statemachine/State.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt3.h"

namespace BattleCore {

class CFishingFish;

struct EnumFishState {
    static constexpr std::string_view Armor = "Armor";
    static constexpr std::string_view Idle = "Idle";
    static constexpr std::string_view Dash = "Dash";
    static constexpr std::string_view Dead = "Dead";
    static constexpr std::string_view Dizzy = "Dizzy";
    static constexpr std::string_view Jump = "Jump";
    static constexpr std::string_view Wander = "Wander";
};

// Notification names of the fight recorder's debug hooks.
struct DebugNotis {
    static constexpr std::string_view BEGIN_RECORD_BATTLE = "BEGIN_RECORD_BATTLE";
    static constexpr std::string_view END_RECORD_BATTLE = "END_RECORD_BATTLE";
    static constexpr std::string_view TAKE_BATTLE_DATA_SAMPLE = "TAKE_BATTLE_DATA_SAMPLE";
};

class FishBaseState : public Framework::SM::State {
public:
    using ITuple = Framework::Utils::NonOrlax::ITuple;
    using State::State;

    // The name of the event that hands a new state its command, in a one-value tuple.
    static constexpr std::string_view AIEvent = "AI";

    void Dispose() override {}
    void Enter(ITuple*, std::string_view) override {}
    void Exit(std::string_view) override {}
    void Update(float) override {}
    void FixedTick(float) override {}
    void LateUpdate(float) override {}
    void OnEvent(std::string_view, ITuple*) override {}

protected:
    CFishingFish& Fish() const;
    // The step in whole milliseconds, truncated towards zero.
    static int32_t StepMS(float deltaTime);
    // The command of an "AI" event; null for any other parameter.
    static const FishCommand* CommandOf(ITuple* params);
};

class FishIdle final : public FishBaseState {
public:
    using FishBaseState::FishBaseState;
    std::string_view Name() const override { return EnumFishState::Idle; }
    void Enter(ITuple* enterParams, std::string_view preStateName) override;
    void Exit(std::string_view nextStateName) override;
    void FixedTick(float deltaTime) override;
    void OnEvent(std::string_view eventName, ITuple* Params) override;
    // Enters the command's state (re-entry allowed), then hands it the command.
    void RunCommand(const FishCommand& cmd);
};

class FishDash final : public FishBaseState {
public:
    using FishBaseState::FishBaseState;
    std::string_view Name() const override { return EnumFishState::Dash; }
    // Draws the angle, then the time; both are replaced by the "AI" event that follows.
    void Enter(ITuple* enterParams, std::string_view preStateName) override;
    void FixedTick(float deltaTime) override;
    void OnEvent(std::string_view eventName, ITuple* Params) override;

    int32_t TimeMS = 0;
    FIXEDMATH::FInt3 ForceDir;
    int32_t ForceValue = 0;
};

class FishJump final : public FishBaseState {
public:
    using FishBaseState::FishBaseState;
    std::string_view Name() const override { return EnumFishState::Jump; }
    void Enter(ITuple* enterParams, std::string_view preStateName) override;
    void FixedTick(float deltaTime) override;
    void OnEvent(std::string_view eventName, ITuple* Params) override;

    int32_t TimeMS = 2000;
    FIXEDMATH::FInt3 ForceDir;
    FIXEDMATH::FInt ForceValue;
};

class FishDizzy final : public FishBaseState {
public:
    using FishBaseState::FishBaseState;
    std::string_view Name() const override { return EnumFishState::Dizzy; }
    void FixedTick(float deltaTime) override;

    int32_t TimeMS = 4000;
};

class FishDead final : public FishBaseState {
public:
    using FishBaseState::FishBaseState;
    std::string_view Name() const override { return EnumFishState::Dead; }
};

class FishArmor final : public FishBaseState {
public:
    using FishBaseState::FishBaseState;
    std::string_view Name() const override { return EnumFishState::Armor; }
};

class FishWander final : public FishBaseState {
public:
    using FishBaseState::FishBaseState;
    std::string_view Name() const override { return EnumFishState::Wander; }
};

}  // namespace BattleCore
