#pragma once
// The hooked fish as a point mass on the fixed-point types: its own force and the line's pull
// move it inside a corridor that narrows towards the player. Integer arithmetic only, so a
// step gives the same bits on every device. z is the distance away from the player; the field
// names say "Y" for it because the corridor is seen from above.
#include <cstdint>

#include "fixedmath/FInt.h"
#include "fixedmath/FInt3.h"

namespace BattleCore {

class CFishPhysicFixedMath {
public:
    FIXEDMATH::FInt3 position;
    FIXEDMATH::FInt3 velocity;
    FIXEDMATH::FInt mass{1000};  // divisor of the fish force, raw
    FIXEDMATH::FInt drag{1000};  // a step of dt ms keeps 1 - dt * drag / 1000 of the velocity
    FIXEDMATH::FInt3 FishForceDir = FIXEDMATH::FInt3::forward;
    FIXEDMATH::FInt FishForceValue;
    FIXEDMATH::FInt3 RodForceDir = FIXEDMATH::FInt3::forward;
    FIXEDMATH::FInt RodForceValue;
    FIXEDMATH::FInt3 PrevFishForceDir = FIXEDMATH::FInt3::forward;
    FIXEDMATH::FInt PrevFishForceValue;
    FIXEDMATH::FInt3 PrevRodForceDir = FIXEDMATH::FInt3::forward;
    FIXEDMATH::FInt PrevRodForceValue;
    FIXEDMATH::FInt3 PrevAllForce = FIXEDMATH::FInt3::forward;  // the fish force of the last step
    int64_t MaxXByY = 0;                                        // corridor half-width of the last step
    FIXEDMATH::FInt MinXValue{-10000};
    FIXEDMATH::FInt MaxXValue{10000};
    FIXEDMATH::FInt MaxYValue{35000};
    FIXEDMATH::FInt MinYValue{5000};          // the smallest z the fish may take
    FIXEDMATH::FInt VanishingYValue{-10000};  // z at which the corridor's sides meet

    void ResetValue(const FIXEDMATH::FInt3& InitPos);
    // One step of deltaTime milliseconds; both force sizes read 0 afterwards.
    void TickLogic(int32_t deltaTime);
    void SetFishForce(const FIXEDMATH::FInt3& dir, FIXEDMATH::FInt size);
    void SetRodForce(const FIXEDMATH::FInt3& dir, FIXEDMATH::FInt size);
    FIXEDMATH::FInt3 GetPos(bool XZPlane) const;
    // MaxXValue * (y - VanishingYValue) / (MaxYValue - VanishingYValue), rounded; 0 when the
    // corridor has no length.
    int64_t GetMaxXByY(int64_t y) const;
    FIXEDMATH::FInt3 GetCurrentAllForceSum() const;
    bool IsCurrentForceLargeThen(FIXEDMATH::FInt force) const;
};

}  // namespace BattleCore
