#pragma once
// Facade between the hooked fish and its physics: one of the two physics twins, spoken to in
// fixed-point types on both sides. With the float twin, values cross in thousandths (raw x
// 0.001 in, x 1000 rounded half to even out). Usable after InitMode.
#include <cstdint>
#include <optional>

#include "battle/CFishPhysicFixedMath.h"
#include "battle/CFishPhysicFloatMath.h"
#include "fixedmath/FInt.h"
#include "fixedmath/FInt3.h"

namespace BattleCore {

class CFishEntity {
public:
    bool useFixedMath = false;
    int32_t m_FixedTime = 30;    // the fixed twin's step, ms
    float syncPosSpeed = 0.05f;  // display smoothing, read by the scene's own entity
    float syncRotateSpeed = 0.05f;
    std::optional<CFishPhysicFixedMath> m_FixedMath;
    std::optional<CFishPhysicFloatMath> m_FloatMath;

    // Creates only the chosen twin.
    void InitMode(bool FixedMath, int32_t FixedTime);
    // The fixed twin steps m_FixedTime ms whatever deltaTime says; the float twin deltaTime.
    void TickPhysic(float deltaTime);
    void TickVisual(float deltaTime) { (void)deltaTime; }
    void SyncVisualPos() {}

    void Logic_ResetValue(const FIXEDMATH::FInt3& InitPos);
    void Logic_SetMass(FIXEDMATH::FInt mass);
    void Logic_SetDrag(FIXEDMATH::FInt drag);
    void Logic_SetFishForce(const FIXEDMATH::FInt3& dir, FIXEDMATH::FInt size);
    void Logic_SetRodForce(const FIXEDMATH::FInt3& dir, FIXEDMATH::FInt size);
    // Raw thousandths: left and right walls, vanishing z, near and far z.
    void Logic_SetMinMaxXPos(int32_t min, int32_t max, int32_t v, int32_t near, int32_t far);
    // The full position either way.
    FIXEDMATH::FInt3 Logic_GetPos(bool XZPlane) const;
    FIXEDMATH::FInt3 Logic_GetVelocity() const;
    FIXEDMATH::FInt3 Logic_GetPrevAllForce() const;
    FIXEDMATH::FInt3 Logic_GetFishForceDir() const;
    FIXEDMATH::FInt3 Logic_GetRodForceDir() const;
    FIXEDMATH::FInt3 Logic_GetPrevFishForceDir() const;
    FIXEDMATH::FInt Logic_GetFishForceValue() const;
    FIXEDMATH::FInt Logic_GetRodForceValue() const;
    FIXEDMATH::FInt Logic_GetPrevFishForceValue() const;
    // Fixed twin only: the float twin logs a warning and gives zero values.
    void Logic_GetRodForceByAngle(int32_t RodAngle, FIXEDMATH::FInt3& dir, int32_t& force) const;
    int64_t Logic_GetMaxXByY() const;

private:
    CFishPhysicFixedMath& Fixed();
    const CFishPhysicFixedMath& Fixed() const;
    CFishPhysicFloatMath& Float();
    const CFishPhysicFloatMath& Float() const;
    // The field of the chosen twin, converted from metres for the float one.
    FIXEDMATH::FInt3 Read(FIXEDMATH::FInt3 CFishPhysicFixedMath::*fixed,
                          OrlaxEngine::Vector3 CFishPhysicFloatMath::*floating) const;
    FIXEDMATH::FInt Read(FIXEDMATH::FInt CFishPhysicFixedMath::*fixed,
                         float CFishPhysicFloatMath::*floating) const;
};

}  // namespace BattleCore
