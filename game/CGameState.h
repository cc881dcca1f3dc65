#pragma once
// What both game states share: entering and leaving dispatch GAME_ENTER_STATE and
// GAME_EXIT_STATE on the game object's centre; the ticks do nothing; named events are not
// supported on the game's machine.
#include "core/statemachine/State.h"

namespace Gameplay {

class CGameState : public Framework::SM::State {
public:
    using State::State;

    // Listeners of GAME_ENTER_STATE (state name, enterParams) run before this returns.
    void Enter(Framework::Utils::NonOrlax::ITuple* enterParams, std::string_view preStateName) override;
    void Exit(std::string_view nextStateName) override;
    void Update(float) override {}
    void FixedTick(float) override {}
    void LateUpdate(float) override {}
    // Throws std::logic_error: StateMachine::NotifyEvent must not be used on the game's machine.
    void OnEvent(std::string_view eventName, Framework::Utils::NonOrlax::ITuple* Params) override;
};

}  // namespace Gameplay
