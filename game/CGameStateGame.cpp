/*
 * Passes the state's life on to the scripts. Enter looks the table and its functions up once and
 * holds them, the three ticks call what is held, and Exit makes a last call before letting
 * everything go. A later Enter starts with a fresh lookup.
 */
#include "game/CGameStateGame.h"

#include <string>

#include "engine/runtime/Debug.h"
#include "script/LuaScriptMgr.h"
#include "script/binding/LuaFunction.h"
#include "script/binding/LuaTable.h"

namespace Gameplay {

void CGameStateGame::Enter(Framework::Utils::NonOrlax::ITuple* enterParams, std::string_view preStateName) {
    CGameState::Enter(enterParams, preStateName);
    OrlaxEngine::Debug::Log("Enter Game");
    m_LuaState = Orvane::Lua::LuaScriptMgr::GetMainState();
    // Without a main Lua state there is no table, the function handles stay empty, and each call
    // below and in the ticks is skipped by its own check.
    m_LuaTable = m_LuaState ? m_LuaState->GetTable("GameRoot", false) : nullptr;
    if (m_LuaTable) {
        m_LuaFunc_Enter = m_LuaTable->GetLuaFunction("CSCALL_Enter");
        m_LuaFunc_Exit = m_LuaTable->GetLuaFunction("CSCALL_Exit");
        m_LuaFunc_Tick = m_LuaTable->GetLuaFunction("CSCALL_Tick");
        m_LuaFunc_FixedTick = m_LuaTable->GetLuaFunction("CSCALL_FixedTick");
        m_LuaFunc_LateTick = m_LuaTable->GetLuaFunction("CSCALL_LateTick");
    }
    if (m_LuaFunc_Enter) m_LuaFunc_Enter->Invoke(m_LuaTable, std::string(preStateName));
}

void CGameStateGame::Exit(std::string_view nextStateName) {
    // The script leaves before GAME_EXIT_STATE goes out, the reverse of Enter; Drop comes last
    // because this call still needs the table.
    if (m_LuaFunc_Exit) m_LuaFunc_Exit->Invoke(m_LuaTable, std::string(nextStateName));
    CGameState::Exit(nextStateName);
    OrlaxEngine::Debug::Log("Exit Game");
    Drop();
}

void CGameStateGame::Update(float deltaTime) {
    if (m_LuaFunc_Tick) m_LuaFunc_Tick->Invoke(m_LuaTable, deltaTime);
}

void CGameStateGame::LateUpdate(float deltaTime) {
    if (m_LuaFunc_LateTick) m_LuaFunc_LateTick->Invoke(m_LuaTable, deltaTime);
}

void CGameStateGame::FixedTick(float deltaTime) {
    if (m_LuaFunc_FixedTick) m_LuaFunc_FixedTick->Invoke(m_LuaTable, deltaTime);
}

void CGameStateGame::Drop() {
    m_LuaState = nullptr;
    m_LuaTable.reset();
    m_LuaFunc_Enter.reset();
    m_LuaFunc_Exit.reset();
    m_LuaFunc_Tick.reset();
    m_LuaFunc_FixedTick.reset();
    m_LuaFunc_LateTick.reset();
}

}  // namespace Gameplay
