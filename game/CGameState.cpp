/*
 * Announces a game state's entry and exit on the game object's notification centre, and refuses
 * named events by throwing.
 */
#include "game/CGameState.h"

#include <stdexcept>
#include <string>

#include "core/events/GP_Notis.h"
#include "game/CGame.h"

namespace Gameplay {

using Framework::Utils::NonOrlax::TupleRef;

void CGameState::Enter(Framework::Utils::NonOrlax::ITuple* enterParams, std::string_view) {
    // The game object can be missing, as after CGame::Dispose; the state then changes without a
    // notice and without an error.
    if (CGame* game = CGame::Instance())
        game->notiCenter.Dispatch<std::string, TupleRef>(GP_Notis::GAME_ENTER_STATE, std::string(Name()),
                                                         TupleRef(enterParams), true);
}

void CGameState::Exit(std::string_view) {
    if (CGame* game = CGame::Instance())
        game->notiCenter.Dispatch<std::string>(GP_Notis::GAME_EXIT_STATE, std::string(Name()), true);
}

void CGameState::OnEvent(std::string_view eventName, Framework::Utils::NonOrlax::ITuple*) {
    throw std::logic_error("game states take no events: " + std::string(eventName));
}

}  // namespace Gameplay
