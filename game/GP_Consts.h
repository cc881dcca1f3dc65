#pragma once
// Logic rates of the game and the scene-name lookup from the data tables.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "fixedmath/FInt.h"

namespace Gameplay {

class GP_Consts {
public:
    static constexpr int32_t LOGIC_FPS = 20;
    static constexpr float LOGIC_INTERVAL = 0.05f;
    static constexpr FIXEDMATH::FInt FIXED_LOGIC_INTERVAL{50};
    static constexpr int32_t FIXED_LOGIC_INTERVAL_32 = 50;
    static constexpr int64_t FIXED_LOGIC_INTERVAL_64 = 50000;
    static constexpr std::string_view ENTRY_SCENE_NAME = "Entry";

    // Filled at the first Get_SCENE_NAME from the main table "global_scene" and never refreshed.
    static inline std::optional<std::map<int32_t, std::string>> sceneNameCacheDict;

    // The "battleScene" of the row whose "templateID" is ID; nullopt when there is none. The
    // first call fills the cache; a repeated "templateID" stops the fill with
    // std::invalid_argument, keeping the entries made before it.
    static std::optional<std::string> Get_SCENE_NAME(int32_t ID);
};

}  // namespace Gameplay
