#pragma once
// Notification names of the game object's own centre; each constant is its own name.
#include <string_view>

struct GP_Notis {
    // Notification<std::string, TupleRef>: the state entered, its enter parameters.
    static constexpr std::string_view GAME_ENTER_STATE = "GAME_ENTER_STATE";
    // Notification<std::string>: the state left.
    static constexpr std::string_view GAME_EXIT_STATE = "GAME_EXIT_STATE";
    static constexpr std::string_view SHOW_BATTLE_FINISH_PANEL = "SHOW_BATTLE_FINISH_PANEL";
};
