/*
 * Routes calls to the fixed-point or the floating-point physics twin, chosen by useFixedMath, so
 * callers use the fixed-point types either way. InitMode has to come first, because it creates the
 * one twin that Fixed() or Float() then hands out. Setters convert on the way in; getters give
 * Read a pair of member pointers, and it converts on the way out. Forces set here wait in the twin
 * until TickPhysic uses them up, so they must be set again before the next step.
 */
#include "battle/CFishEntity.h"

#include <stdexcept>

#include "battle/CBattleHelper.h"
#include "engine/runtime/Debug.h"

namespace BattleCore {

using FIXEDMATH::FInt;
using FIXEDMATH::FInt3;
using Vector3 = OrlaxEngine::Vector3;

namespace {
constexpr std::string_view OnlyFixedMath = "Logic_GetRodForceByAngle Only Fixed Math";

float ToMetres(FInt v) {
    return v.scalar();
}
float ToMetres(int64_t raw) {
    return FInt(raw).scalar();
}
Vector3 ToMetres(const FInt3& v) {
    return {ToMetres(v.x), ToMetres(v.y), ToMetres(v.z)};
}
FInt3 FromMetres(Vector3 v) {
    return FInt3::FromFloat(v.x, v.y, v.z);
}
}  // namespace

// useFixedMath starts false, so calls made before InitMode reach Float() and throw there.
CFishPhysicFixedMath& CFishEntity::Fixed() {
    if (!m_FixedMath) throw std::logic_error("CFishEntity: no fixed-point physics");
    return *m_FixedMath;
}
const CFishPhysicFixedMath& CFishEntity::Fixed() const {
    // Drops const only to reuse the check above; nothing is written, and the reference leaves as
    // const.
    return const_cast<CFishEntity*>(this)->Fixed();
}
CFishPhysicFloatMath& CFishEntity::Float() {
    if (!m_FloatMath) throw std::logic_error("CFishEntity: no floating-point physics");
    return *m_FloatMath;
}
const CFishPhysicFloatMath& CFishEntity::Float() const {
    return const_cast<CFishEntity*>(this)->Float();
}

// emplace builds a new twin even when one exists, so a second call discards position, forces, mass
// and bounds.
void CFishEntity::InitMode(bool FixedMath, int32_t FixedTime) {
    useFixedMath = FixedMath;
    if (FixedMath) {
        m_FixedMath.emplace();
        m_FloatMath.reset();
    } else {
        m_FloatMath.emplace();
        m_FixedMath.reset();
    }
    m_FixedTime = FixedTime;
}

// The units differ: m_FixedTime is in milliseconds, while the float twin takes deltaTime as
// seconds.
void CFishEntity::TickPhysic(float deltaTime) {
    if (useFixedMath)
        Fixed().TickLogic(m_FixedTime);
    else
        Float().TickLogic(deltaTime);
}

// Mass, drag, bounds and a force already set for the next step survive the reset.
void CFishEntity::Logic_ResetValue(const FInt3& InitPos) {
    if (useFixedMath) {
        Fixed().position = InitPos;
        Fixed().ResetValue(InitPos);
    } else {
        const Vector3 p = ToMetres(InitPos);
        Float().position = p;
        Float().ResetValue(p);
    }
}

// The fixed twin divides by the raw number, the float twin by a thousandth of it: 2000 divides by
// 2000 in one and by 2.0 in the other.
void CFishEntity::Logic_SetMass(FInt mass) {
    if (useFixedMath)
        Fixed().mass = mass;
    else
        Float().mass = ToMetres(mass);
}

// Raw 5 over 40 ms keeps (1000 - 40 * 5) / 1000 = 0.8 of the velocity in the fixed twin, but 1 -
// 0.005 * 0.04 = 0.9998 in the float twin.
void CFishEntity::Logic_SetDrag(FInt drag) {
    if (useFixedMath)
        Fixed().drag = drag;
    else
        Float().drag = ToMetres(drag);
}

void CFishEntity::Logic_SetFishForce(const FInt3& dir, FInt size) {
    if (useFixedMath)
        Fixed().SetFishForce(dir, size);
    else
        Float().SetFishForce(ToMetres(dir), ToMetres(size));
}

void CFishEntity::Logic_SetRodForce(const FInt3& dir, FInt size) {
    if (useFixedMath)
        Fixed().SetRodForce(dir, size);
    else
        Float().SetRodForce(ToMetres(dir), ToMetres(size));
}

void CFishEntity::Logic_SetMinMaxXPos(int32_t min, int32_t max, int32_t v, int32_t near, int32_t far) {
    // Generic because the twins share these field names but not their types. A far of 35000 is
    // stored as raw 35000 or as 35.0.
    const auto set = [&](auto& p, auto convert) {
        p.MinXValue = convert(min);
        p.MaxXValue = convert(max);
        p.MinYValue = convert(near);
        p.MaxYValue = convert(far);
        p.VanishingYValue = convert(v);
    };
    if (useFixedMath)
        set(Fixed(), [](int32_t raw) { return FInt(raw); });
    else
        set(Float(), [](int32_t raw) { return ToMetres(int64_t{raw}); });
}

FInt3 CFishEntity::Logic_GetPos(bool XZPlane) const {
    (void)XZPlane;
    return Read(&CFishPhysicFixedMath::position, &CFishPhysicFloatMath::position);
}

FInt3 CFishEntity::Read(FInt3 CFishPhysicFixedMath::*fixed, Vector3 CFishPhysicFloatMath::*floating) const {
    return useFixedMath ? Fixed().*fixed : FromMetres(Float().*floating);
}

FInt CFishEntity::Read(FInt CFishPhysicFixedMath::*fixed, float CFishPhysicFloatMath::*floating) const {
    return useFixedMath ? Fixed().*fixed : FInt(Float().*floating);
}

using Fx = CFishPhysicFixedMath;
using Fl = CFishPhysicFloatMath;

FInt3 CFishEntity::Logic_GetVelocity() const {
    return Read(&Fx::velocity, &Fl::velocity);
}
// The twins differ here: the fixed one stores the fish's force alone, the float one the sum with
// the line's pull.
FInt3 CFishEntity::Logic_GetPrevAllForce() const {
    return Read(&Fx::PrevAllForce, &Fl::PrevAllForce);
}
FInt3 CFishEntity::Logic_GetFishForceDir() const {
    return Read(&Fx::FishForceDir, &Fl::FishForceDir);
}
FInt3 CFishEntity::Logic_GetRodForceDir() const {
    return Read(&Fx::RodForceDir, &Fl::RodForceDir);
}
FInt3 CFishEntity::Logic_GetPrevFishForceDir() const {
    return Read(&Fx::PrevFishForceDir, &Fl::PrevFishForceDir);
}
// Reads 0 after a step, which clears the size; the previous value below keeps it.
FInt CFishEntity::Logic_GetFishForceValue() const {
    return Read(&Fx::FishForceValue, &Fl::FishForceValue);
}
FInt CFishEntity::Logic_GetRodForceValue() const {
    return Read(&Fx::RodForceValue, &Fl::RodForceValue);
}
FInt CFishEntity::Logic_GetPrevFishForceValue() const {
    return Read(&Fx::PrevFishForceValue, &Fl::PrevFishForceValue);
}

void CFishEntity::Logic_GetRodForceByAngle(int32_t RodAngle, FInt3& dir, int32_t& force) const {
    if (useFixedMath) {
        CBattleHelper::GetRodForceByPosAngle(Fixed().position, RodAngle, dir, force);
        return;
    }
    OrlaxEngine::Debug::LogWarning(OnlyFixedMath);
    dir = FInt3::zero;
    force = 0;
}

int64_t CFishEntity::Logic_GetMaxXByY() const {
    if (useFixedMath) {
        const CFishPhysicFixedMath& p = Fixed();
        // The stored half-width belongs to the last step's z. While it is 0, as before the first
        // step, it is worked out from the current z: with the default bounds, 12500 gives 10000 *
        // 22500 / 45000 = 5000.
        return p.MaxXByY != 0 ? p.MaxXByY : p.GetMaxXByY(p.position.z);
    }
    OrlaxEngine::Debug::LogWarning(OnlyFixedMath);
    return 0;
}

}  // namespace BattleCore
