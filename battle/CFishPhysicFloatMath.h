#pragma once
// Floating-point twin of CFishPhysicFixedMath, in metres and seconds, single precision. It
// differs from the fixed step in three points: the line's pull is a force like the fish's
// (divided by the mass, scaled by the step and damped), PrevAllForce holds both forces, and z
// has no near bound. It is not used by the fight, whose results must be bit-exact.
#include "engine/maths/Vector3.h"

namespace BattleCore {

class CFishPhysicFloatMath {
public:
    using Vector3 = OrlaxEngine::Vector3;

    static constexpr float gravity = -9.8f;  // unused by the step

    Vector3 position;
    Vector3 velocity;
    float mass = 1;
    float drag = 1;
    Vector3 FishForceDir{0, 0, 1};
    float FishForceValue = 0;
    Vector3 RodForceDir{0, 0, 1};
    float RodForceValue = 0;
    Vector3 PrevFishForceDir{0, 0, 1};
    float PrevFishForceValue = 0;
    Vector3 PrevRodForceDir{0, 0, 1};
    float PrevRodForceValue = 0;
    Vector3 PrevAllForce{0, 0, 1};
    float MinXValue = -10;
    float MaxXValue = 10;
    float MaxYValue = 35;
    float MinYValue = 5;
    float VanishingYValue = -10;

    void ResetValue(Vector3 InitPos);
    // deltaTime in seconds.
    void TickLogic(float deltaTime);
    void SetFishForce(Vector3 dir, float size);
    void SetRodForce(Vector3 dir, float size);
    Vector3 GetPos(bool XZPlane) const;
    float GetMaxXByY(float y) const;
    Vector3 GetCurrentAllForceSum() const;
    bool IsCurrentForceLargeThen(float force) const;
};

}  // namespace BattleCore
