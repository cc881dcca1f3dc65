#pragma once
// The state the game runs in: enter, exit and the three ticks go to the script table
// "GameRoot" ("CSCALL_Enter", "CSCALL_Exit", "CSCALL_Tick", "CSCALL_LateTick",
// "CSCALL_FixedTick"), each called with the table first, as a method. A function the table
// lacks is skipped silently.
#include <memory>

#include "core/statemachine/E_Game_State.h"
#include "game/CGameState.h"

namespace Orvane::Lua {
class LuaState;
class LuaTable;
class LuaFunction;
}  // namespace Orvane::Lua

namespace Gameplay {

class CGameStateGame : public CGameState {
public:
    using CGameState::CGameState;

    std::string_view Name() const override { return E_Game_State::GAME; }
    void Dispose() override {}
    void Enter(Framework::Utils::NonOrlax::ITuple* enterParams, std::string_view preStateName) override;
    void Exit(std::string_view nextStateName) override;
    void Update(float deltaTime) override;
    void FixedTick(float deltaTime) override;
    void LateUpdate(float deltaTime) override;

private:
    void Drop();

    Orvane::Lua::LuaState* m_LuaState = nullptr;
    std::shared_ptr<Orvane::Lua::LuaTable> m_LuaTable;
    std::shared_ptr<Orvane::Lua::LuaFunction> m_LuaFunc_Enter;
    std::shared_ptr<Orvane::Lua::LuaFunction> m_LuaFunc_Exit;
    std::shared_ptr<Orvane::Lua::LuaFunction> m_LuaFunc_Tick;
    std::shared_ptr<Orvane::Lua::LuaFunction> m_LuaFunc_FixedTick;
    std::shared_ptr<Orvane::Lua::LuaFunction> m_LuaFunc_LateTick;
};

}  // namespace Gameplay
