#pragma once
// Direction and rod-tip tables of the fight: one entry per whole degree, built offline by
// fixedmath/tools/make_tables.py so that no trigonometry runs during a fight.
#include <array>
#include <cstdint>

#include "fixedmath/FInt3.h"

namespace BattleCore {

struct CBattleLUT {
    static constexpr int32_t DashMinAngle = -180;
    static constexpr int32_t DashMaxAngle = 180;
    static constexpr int32_t RodMinAngle = -80;
    static constexpr int32_t RodMaxAngle = 80;
    static constexpr std::size_t DashCount = DashMaxAngle - DashMinAngle + 1;
    static constexpr std::size_t RodTipCount = RodMaxAngle - RodMinAngle + 1;

    // entry k: angle k - 180 measured from +z towards +x; (round(1000 sin a), 0, round(1000 cos a))
    static const std::array<FIXEDMATH::FInt3, DashCount> DashForceDirLUT;
    // entry k: rod angle k - 80; (round(3000 tan a), 0, 3000)
    static const std::array<FIXEDMATH::FInt3, RodTipCount> RodTipPosXYLUT;
};

}  // namespace BattleCore
