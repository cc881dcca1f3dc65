#pragma once
// The rod tip, the rod's pull on the fish and the dash direction in floating point, for the
// scripts. Angles in degrees, the rod at the origin pointing along +z at angle 0, y up.
#include "engine/maths/Vector3.h"

namespace Gameplay {

class BattleHelper {
public:
    static constexpr float kDegToRad = 0.017453292f;

    // (L·sin a, 0, L·cos a): positive angles turn +z towards +x.
    static OrlaxEngine::Vector3 GetRodTipPosXZ(float HorizontalAngle, float RodLength);
    // (tan(a)·L, 0, L).
    static OrlaxEngine::Vector3 GetRodTipPosXY2(float HorizontalAngle, float RodLength);
    // From the fish to the tip: the unit direction (zero when the fish is at the tip) and length.
    static void GetRodForceByPosAngle(OrlaxEngine::Vector3 fishPos, float RodAngle, float RodLength,
                                      OrlaxEngine::Vector3& Forcedir, float& forceValue);
    static void GetRodForceByPosAngle2(OrlaxEngine::Vector3 fishPos, float RodAngle, float RodLength,
                                       OrlaxEngine::Vector3& Forcedir, float& forceValue);
    static OrlaxEngine::Vector3 GetDashForceDir(float HorizontalAngle);
};

}  // namespace Gameplay
