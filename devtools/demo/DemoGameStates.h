/*
 * Declares the states a fishing demo's state machine moves between, one class per phase of play. A
 * shared base gives the State callbacks empty bodies, so a concrete state overrides just the ones
 * it reacts to. Each state is known by the string its Name returns, and transitions are asked for
 * by name through ChangeState. Button input comes in through the two static queries on the base,
 * so the states need no input object of their own.
 */
#pragma once
// The demo's states. Each resets its own counters on enter; the timings come from the frame's
// time step handed to Update. Input is the primary pointer button: mouse button 0 or the first
// touch.
#include <string_view>

#include "core/statemachine/State.h"
#include "devtools/demo/DemoGame.h"
#include "devtools/demo/FishRandomMovement.h"
#include "engine/objects/Ref.h"

namespace DemoGame {

class DemoGameState : public Framework::SM::State {
public:
    using ITuple = Framework::Utils::NonOrlax::ITuple;
    using State::State;

    // These bodies do nothing, so a derived state may leave a callback out, and one that overrides
    // it loses nothing by not calling the base version.
    void Dispose() override {}
    void Enter(ITuple*, std::string_view) override {}
    void Exit(std::string_view) override {}
    void Update(float) override {}
    void FixedTick(float) override {}
    void LateUpdate(float) override {}
    // The demo sends no events; one that arrives anyway is ignored rather than thrown on.
    void OnEvent(std::string_view, ITuple*) override {}

    // The button went down in this frame.
    static bool Pressed();
    // The button is down.
    static bool Held();

protected:
    // Protected, so a transition through this helper can be asked for only from inside a state.
    void ChangeState(std::string_view name);
};

// Overrides neither Enter nor Exit, so entering and leaving run the base's empty versions and
// whatever this state does happens in Update.
class DemoGameStateInitialize : public DemoGameState {
public:
    using DemoGameState::DemoGameState;
    // The view owns no characters, so the constant behind it has to outlive every holder of the
    // name.
    std::string_view Name() const override { return EnumDemoGameState::INITIALIZE; }
    void Update(float dt) override;
};

class DemoGameStateIdle : public DemoGameState {
public:
    using DemoGameState::DemoGameState;
    std::string_view Name() const override { return EnumDemoGameState::IDLE; }
    void Enter(ITuple* enterParams, std::string_view preStateName) override;
    void Exit(std::string_view nextStateName) override;
    void Update(float dt) override;
};

class DemoGameStateCast : public DemoGameState {
public:
    using DemoGameState::DemoGameState;
    std::string_view Name() const override { return EnumDemoGameState::CAST; }
    void Enter(ITuple* enterParams, std::string_view preStateName) override;
    void Exit(std::string_view nextStateName) override;
    void Update(float dt) override;

    float hookLeft() const { return hookLeftTime; }

private:
    void Reset();

    bool isCastEnd = false;
    float CastAnimationLength = 2.6f;
    // Repeats the 2.6 of CastAnimationLength instead of being derived from it; change both
    // together or the initial values disagree.
    float CastLeftTime = 2.6f;
    float hookLeftTime = 0;
};

class DemoGameStateHook : public DemoGameState {
public:
    using DemoGameState::DemoGameState;
    std::string_view Name() const override { return EnumDemoGameState::HOOK; }
    void Enter(ITuple* enterParams, std::string_view preStateName) override;
    void Exit(std::string_view nextStateName) override;
    void Update(float dt) override;

private:
    bool m_PreEnterBattle = false;
    // A weak handle: the mover belongs to its own object and ClearMovement can destroy it, so test
    // the handle before each use.
    OrlaxEngine::Ref<FishRandomMovement> m_move;
};

class DemoGameStateBattle : public DemoGameState {
public:
    using DemoGameState::DemoGameState;
    std::string_view Name() const override { return EnumDemoGameState::BATTLE; }
    void Enter(ITuple* enterParams, std::string_view preStateName) override;
    void Exit(std::string_view nextStateName) override;
    void Update(float dt) override;

private:
    OrlaxEngine::Ref<FishRandomMovement> m_move;
    float battleTime = 10;
};

// Has no Exit of its own, so leaving it undoes nothing; whatever Enter sets up must be undone in
// Update or by a later state.
class DemoGameStateFishing : public DemoGameState {
public:
    using DemoGameState::DemoGameState;
    std::string_view Name() const override { return EnumDemoGameState::FISHING; }
    void Enter(ITuple* enterParams, std::string_view preStateName) override;
    void Update(float dt) override;

private:
    float FishingAnimationLength = 4;
    // Must be kept equal to FishingAnimationLength by hand, as with the pair in DemoGameStateCast.
    float FishingLeftTime = 4;
};

class DemoGameStateResult : public DemoGameState {
public:
    using DemoGameState::DemoGameState;
    std::string_view Name() const override { return EnumDemoGameState::RESULT; }
    void Enter(ITuple* enterParams, std::string_view preStateName) override;
    void Exit(std::string_view nextStateName) override;
    void Update(float dt) override;
};

}  // namespace DemoGame
