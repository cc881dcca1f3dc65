#pragma once
// What the behaviour routine tells the idle fish to do next: the state to run, for how long,
// and for a dash its direction, force and an optional quick-time event.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "battle/BattleTypes.h"

namespace BattleCore {

struct FishCommandConst {
    static constexpr std::string_view NONE = "NONE";
    static constexpr std::string_view DASH = "DASH";
    static constexpr std::string_view WANDER = "WANDER";
    static constexpr std::string_view JUMP = "JUMP";
};

struct FishCommand {
    std::string type{FishCommandConst::NONE};
    int32_t timeMS = 1000;
    int32_t dir = 0;  // degrees, 0 straight away from the player, 90 to the right
    int32_t force = 0;
    std::optional<QTEcmd> qte;
    int32_t sprayType = 0;

    static const FishCommand NONE;

    static FishCommand Create(std::string_view type, int32_t timeMS) {
        FishCommand c;
        c.type = type;
        c.timeMS = timeMS;
        return c;
    }
    static FishCommand Create(std::string_view type, int32_t timeMS, int32_t dir, int32_t force,
                              std::optional<QTEcmd> qte) {
        FishCommand c = Create(type, timeMS);
        c.dir = dir;
        c.force = force;
        c.qte = qte;
        return c;
    }
};

inline const FishCommand FishCommand::NONE{};

}  // namespace BattleCore
