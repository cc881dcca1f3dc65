/*
 * Turns two table rows into the numbers a fight runs on, then builds the fish from them. Distances
 * stay in whole units, while the start position becomes raw thousandths, and mass and drag are
 * floored to at least 1. Init ends in InitFishCurrentParam, which can also be called alone to get
 * a new fish from the values the context already holds.
 */
#include "battle/CBattleContext.h"

#include <cmath>
#include <stdexcept>

#include "fixedmath/Arith.h"

namespace BattleCore {

namespace {

using FIXEDMATH::detail::RoundHalfEvenToInt32;
using FIXEDMATH::detail::RoundHalfEvenToInt64;

int64_t Integer(const IBattleTableValue& row, std::string_view column) {
    return row.Member(column)->ToInterger();
}
float Float(const IBattleTableValue& row, std::string_view column) {
    return row.Member(column)->ToFloat();
}

// Metres to raw thousandths: x 1000 in single precision, truncated towards zero (saturating).
int64_t Thousandths(const IBattleTableValue& pos, std::string_view axis) {
    // The product is rounded to float before it is widened: 30.5 gives 30500, and -1.2345 gives
    // -1234, not -1235.
    const float scaled = pos.Member(axis)->ToFloat() * 1000.0f;
    return RoundHalfEvenToInt32(std::trunc(static_cast<double>(scaled)));
}

// Rounded down, at least 1: the physics divides by the mass.
int64_t AtLeastOne(float v) {
    // 600.9 becomes 600; 0.4 would become 0 and is raised to 1.
    const int64_t floored = RoundHalfEvenToInt64(std::floor(static_cast<double>(v)));
    return floored < 1 ? 1 : floored;
}

}  // namespace

void CBattleContext::Init(const IBattleTableValue* fisheryVar, const IBattleTableValue* fishVar) {
    // Both rows are checked first, so a failed Init leaves the context as it was.
    if (!fisheryVar) throw std::invalid_argument("CBattleContext.Init: no row of the table \"fisheries\"");
    if (!fishVar) throw std::invalid_argument("CBattleContext.Init: no row of the table \"fish\"");
    const IBattleTableValue& spot = *fisheryVar;
    const IBattleTableValue& fish = *fishVar;
    fishMinXValue = Integer(spot, "fishMinXValue");
    fishMaxXValue = Integer(spot, "fishMaxXValue");
    fishDeadDistance = Integer(spot, "fishDeadDistance");
    fishVanishingValue = Integer(spot, "fishVanishingValue");
    const auto initPos = spot.Member("fishInitPos");
    // Separate statements: the three reads keep their order.
    const int64_t x = Thousandths(*initPos, "x");
    const int64_t y = Thousandths(*initPos, "y");
    const int64_t z = Thousandths(*initPos, "z");
    fishInitPos = FIXEDMATH::FInt3(x, y, z);
    tensionModifier_Reel = Float(fish, "tensionModifier_Reel");
    tensionModifier_NoReel = Float(fish, "tensionModifier_NoReel");
    tensionModifier_QTE = Float(fish, "tensionModifier_QTE");
    Fish_HP = static_cast<int32_t>(Integer(fish, "baseHp"));
    Fish_AI = static_cast<int32_t>(Integer(fish, "fishAI"));
    Fish_MASS = AtLeastOne(Float(fish, "fishMass"));
    Fish_DRAG = AtLeastOne(Float(fish, "fishDrag"));
    // Has to stay last: the new fish is given the values stored above.
    InitFishCurrentParam();
}

void CBattleContext::InitFishCurrentParam() {
    ULT_Current = 0;
    auto fish = std::make_shared<CFishingFish>();
    fish->Init(*this);
    // Replaces this context's share of any earlier fish; that one lives on only if someone else
    // holds it.
    currentFishObj = fish;
    fish->SetHP(Fish_HP);
    fish->SetCurrentHP(Fish_HP);
    fish->SetAI(Fish_AI);
    fish->SetMass(static_cast<float>(Fish_MASS));
    fish->SetDrag(static_cast<float>(Fish_DRAG));
    fish->SetLogic_InitPos(fishInitPos);
    // Bounds go over in units, unlike the raw start position above. The float conversion is exact
    // for whole numbers up to 16777216.
    fish->SetMinMaxXPos(static_cast<float>(fishMinXValue), static_cast<float>(fishMaxXValue),
                        static_cast<float>(fishVanishingValue), static_cast<float>(fishDeadDistance),
                        static_cast<float>(fishEscapeDistance));
}

}  // namespace BattleCore
