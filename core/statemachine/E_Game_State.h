#pragma once
// Names of the game object's states; each constant is its own name. Only INITIALIZE and GAME
// have states.
#include <string_view>

namespace Gameplay {

struct E_Game_State {
    static constexpr std::string_view INITIALIZE = "INITIALIZE";
    static constexpr std::string_view LOGIN = "LOGIN";
    static constexpr std::string_view LOGIN_LOADING = "LOGIN_LOADING";
    static constexpr std::string_view GAME = "GAME";
    static constexpr std::string_view GAME_LOADING = "GAME_LOADING";
};

}  // namespace Gameplay
