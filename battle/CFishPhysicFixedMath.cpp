#include "battle/CFishPhysicFixedMath.h"

#include "fixedmath/Arith.h"
#include "fixedmath/FFactor.h"
#include "fixedmath/FixedMath.h"

namespace BattleCore {

using FIXEDMATH::FFactor;
using FIXEDMATH::FInt;
using FIXEDMATH::FInt3;
using namespace FIXEDMATH::detail;

void CFishPhysicFixedMath::ResetValue(const FInt3& InitPos) {
    position = InitPos;
    velocity = FInt3::zero;
    PrevFishForceDir = FInt3::forward;
    PrevRodForceDir = FInt3::forward;
    PrevFishForceValue = FInt::zero;
    PrevRodForceValue = FInt::zero;
}

void CFishPhysicFixedMath::TickLogic(int32_t deltaTime) {
    // The scene's fish entity runs this same step in the live fight, which the server checks
    // from the inputs, so its arithmetic is kept bit for bit. mass and drag are raw: with a
    // table drag of 25 or more a 40 ms step keeps no velocity, and the fish's own force then
    // only caps the line's pull.
    const FInt3 force = FishForceDir * FishForceValue;
    const FInt3 accel = force / mass.i;
    velocity += accel * deltaTime / 1000;

    FFactor keep(Sub(1000, Mul(deltaTime, drag.i)), 1000);
    if (keep > 1)
        keep = FFactor(1, 1);
    else if (keep < 0)
        keep = FFactor(0, 1);
    velocity = velocity * keep;

    // The line's pull is a raw velocity change, taken after the damping and without the mass.
    velocity += RodForceDir * RodForceValue;
    position += velocity * deltaTime / 1000;

    // The half-width is taken at the z before the near bound.
    const int64_t k = GetMaxXByY(position.z);
    if (position.x < Neg(k))
        position.x = Neg(k);
    else if (position.x > k)
        position.x = k;
    MaxXByY = k;
    // A fish pulled all the way in rests at MinYValue, never below it.
    if (position.z < MinYValue.i) position.z = MinYValue.i;

    PrevFishForceDir = FishForceDir;
    PrevFishForceValue = FishForceValue;
    PrevRodForceDir = RodForceDir;
    PrevRodForceValue = RodForceValue;
    PrevAllForce = force;
    FishForceValue = FInt::zero;
    RodForceValue = FInt::zero;
}

void CFishPhysicFixedMath::SetFishForce(const FInt3& dir, FInt size) {
    FishForceDir = dir;
    FishForceValue = size;
}

void CFishPhysicFixedMath::SetRodForce(const FInt3& dir, FInt size) {
    RodForceDir = dir;
    RodForceValue = size;
}

FInt3 CFishPhysicFixedMath::GetPos(bool XZPlane) const {
    return XZPlane ? FInt3(position.x, 0, position.z) : position;
}

int64_t CFishPhysicFixedMath::GetMaxXByY(int64_t y) const {
    const FFactor along(Sub(y, VanishingYValue.i), Sub(MaxYValue.i, VanishingYValue.i));
    return (MaxXValue * along).i;
}

FInt3 CFishPhysicFixedMath::GetCurrentAllForceSum() const {
    return FishForceDir * FishForceValue + RodForceDir * RodForceValue;
}

bool CFishPhysicFixedMath::IsCurrentForceLargeThen(FInt force) const {
    return force.i < FIXEDMATH::FixedMath::Sqrt(GetCurrentAllForceSum().sqrMagnitudeLong());
}

}  // namespace BattleCore
