/*
 * Computes a rod tip from angle and length, then the pull from the fish to that tip. The two force
 * methods differ only in the tip formula they pass to the shared helper.
 */
#include "gameplay/rod/BattleHelper.h"

#include <cmath>

namespace Gameplay {

using OrlaxEngine::Vector3;

namespace {
void ForceTowards(Vector3 tip, Vector3 fishPos, Vector3& dir, float& value) {
    const Vector3 d = tip - fishPos;
    value = d.magnitude();
    // Tip (0, 0, 2) and fish (0, 0, 5) give length 3 and direction (0, 0, -1). At tiny distances
    // the division is skipped, while value keeps the measured length.
    dir = value > 0.00001f ? d / value : Vector3::zero();
}
}  // namespace

Vector3 BattleHelper::GetRodTipPosXZ(float HorizontalAngle, float RodLength) {
    return GetDashForceDir(HorizontalAngle) * RodLength;
}

Vector3 BattleHelper::GetRodTipPosXY2(float HorizontalAngle, float RodLength) {
    // The tip slides along z = RodLength instead of a circle: 45 degrees and length 2 give about
    // (2, 0, 2), and x grows steeply towards 90.
    return {std::tan(HorizontalAngle * kDegToRad) * RodLength, 0, RodLength};
}

void BattleHelper::GetRodForceByPosAngle(Vector3 fishPos, float RodAngle, float RodLength, Vector3& Forcedir,
                                         float& forceValue) {
    ForceTowards(GetRodTipPosXZ(RodAngle, RodLength), fishPos, Forcedir, forceValue);
}

void BattleHelper::GetRodForceByPosAngle2(Vector3 fishPos, float RodAngle, float RodLength, Vector3& Forcedir,
                                          float& forceValue) {
    ForceTowards(GetRodTipPosXY2(RodAngle, RodLength), fishPos, Forcedir, forceValue);
}

Vector3 BattleHelper::GetDashForceDir(float HorizontalAngle) {
    const float a = HorizontalAngle * kDegToRad;
    return {std::sin(a), 0, std::cos(a)};
}

}  // namespace Gameplay
