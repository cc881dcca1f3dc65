#pragma once
// Small records and constants shared by the fight model: ULT and quick-time event kinds, the
// quick-time event request, the fight's result record, the step length, the fish event names
// and the replay settings.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fixedmath/FInt3.h"

namespace BattleCore {

enum class BATTLE_ULT_STATE : int32_t {
    IDLE = 1,     // charging
    READY = 2,    // charged, may be released
    RELEASE = 3,  // released, draining
};

// A LEFT event is answered by a negative rod angle, a RIGHT one by a positive angle.
enum class BATTLE_QTE_TYPE : int32_t { NONE = 0, LEFT = 1, RIGHT = 2 };

// A quick-time event asked for by the fish AI and started by the next fight step.
struct QTEcmd {
    BATTLE_QTE_TYPE type = BATTLE_QTE_TYPE::NONE;
    int32_t maxTimeMS = 0;
    int32_t needTimeMS = 0;
    int32_t utlAddValue = 0;

    friend bool operator==(const QTEcmd&, const QTEcmd&) = default;
};

struct CBattleSummary {
    FIXEDMATH::FInt3 LastFishPos = FIXEDMATH::FInt3::zero;
    int32_t QTEDone = 0;
    int32_t use_ULT_Ts = 0;
};

struct BATTLE_CONST {
    static constexpr int32_t BATTLE_FIXEDTICK_MSec = 40;
};

// Events the fight sends to the fish's state machine.
struct BATTLE_FISH_MESSAGE {
    static constexpr std::string_view breakWander = "breakWander";
    static constexpr std::string_view breakDash = "breakDash";
};

// Input of an offline replay.
struct CFishingMatchSetting {
    bool Autofish = false;
    std::optional<std::vector<uint8_t>> cmdList;  // one input byte per step
    uint32_t RandomSeed = 1;
    int32_t FisheryID = 0;
    int32_t FishID = 0;
    int32_t MaxFrame = 3000;  // steps to run without a cmdList
};

}  // namespace BattleCore
