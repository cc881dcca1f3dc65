/*
 * Moves a point mass one step at a time: the fish's and the line's forces are summed, turned into
 * velocity, damped and added to the position, and x is then held inside a corridor that widens
 * with z. Both forces must be set before TickLogic, which clears their sizes but keeps their
 * directions.
 */
#include "battle/CFishPhysicFloatMath.h"

#include <cmath>

namespace BattleCore {

using Vector3 = OrlaxEngine::Vector3;

namespace {
// Written out per component so that the order of every operation is the one stated here, in
// single precision, whatever the vector header inlines.
Vector3 Scaled(Vector3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
Vector3 Sum(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
}  // namespace

void CFishPhysicFloatMath::ResetValue(Vector3 InitPos) {
    position = InitPos;
    velocity = {0, 0, 0};
    PrevFishForceDir = {0, 0, 1};
    PrevRodForceDir = {0, 0, 1};
    PrevFishForceValue = 0;
    PrevRodForceValue = 0;
}

void CFishPhysicFloatMath::TickLogic(float deltaTime) {
    // Saved first, because the sizes are zeroed at the end of the step.
    PrevFishForceValue = FishForceValue;
    PrevRodForceValue = RodForceValue;
    const Vector3 all = GetCurrentAllForceSum();
    PrevAllForce = all;

    // Drag 1 over 0.04 s keeps 0.96. Without the lower clamp a product above 1 would turn the
    // velocity round.
    float keep = 1.0f - drag * deltaTime;
    if (keep < 0.0f) keep = 0.0f;
    if (keep > 1.0f) keep = 1.0f;

    const Vector3 accel{all.x / mass, all.y / mass, all.z / mass};
    // The new acceleration is damped too, and the position moves with the updated velocity.
    velocity = Scaled(Sum(velocity, Scaled(accel, deltaTime)), keep);
    position = Sum(position, Scaled(velocity, deltaTime));

    // Taken at the new z: with the default bounds, z 12.5 gives 10 * 22.5 / 45 = 5, so an x of 6
    // becomes 5.
    const float k = GetMaxXByY(position.z);
    if (position.x < -k)
        position.x = -k;
    else if (position.x > k)
        position.x = k;

    PrevFishForceDir = FishForceDir;
    PrevRodForceDir = RodForceDir;
    FishForceValue = 0;
    RodForceValue = 0;
}

void CFishPhysicFloatMath::SetFishForce(Vector3 dir, float size) {
    FishForceDir = dir;
    FishForceValue = size;
}

void CFishPhysicFloatMath::SetRodForce(Vector3 dir, float size) {
    RodForceDir = dir;
    RodForceValue = size;
}

Vector3 CFishPhysicFloatMath::GetPos(bool XZPlane) const {
    return XZPlane ? Vector3(position.x, 0, position.z) : position;
}

float CFishPhysicFloatMath::GetMaxXByY(float y) const {
    return MaxXValue * ((y - VanishingYValue) / (MaxYValue - VanishingYValue));
}

Vector3 CFishPhysicFloatMath::GetCurrentAllForceSum() const {
    return Sum(Scaled(FishForceDir, FishForceValue), Scaled(RodForceDir, RodForceValue));
}

bool CFishPhysicFloatMath::IsCurrentForceLargeThen(float force) const {
    const Vector3 s = GetCurrentAllForceSum();
    // Strict comparison: a sum of (3, 0, 4) has length 5 and does not exceed a force of 5.
    return force < std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
}

}  // namespace BattleCore
