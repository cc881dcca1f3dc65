/*
 * Packs and unpacks the input byte, looks up directions and rod tips by whole degree, and feeds
 * the two random streams. Encoding and decoding share one mirrored bit order, so they must change
 * together, or recorded bytes would replay as different input. The lookups clamp the angle first,
 * which keeps the table index in range.
 */
#include "battle/CBattleHelper.h"

#include <string>

#include "battle/CBattleLUT.h"
#include "fixedmath/Arith.h"
#include "fixedmath/FMathErrors.h"

namespace BattleCore {

using FIXEDMATH::FInt3;

// Flag position j stands for bit 7 - j: 0 ... 4 the rod index, 5 sign, 6 hold, 7 ULT.
uint8_t CBattleHelper::EncodeCMD(int32_t LogicInput_RodAngle, int32_t LogicInput_Sign, bool LogicInput_Hold,
                                 bool LogicInput_ULT) {
    // Past 7 there is no flag to set: the platform's index failure, as for any array.
    if (LogicInput_RodAngle < 0 || LogicInput_RodAngle > 7)
        throw FIXEDMATH::IndexOutOfRangeException("CBattleHelper.EncodeCMD: rod index " +
                                                  std::to_string(LogicInput_RodAngle));
    // Index 3, sign +1 and hold set flags 3, 5 and 6; mirrored, these are bits 4, 2 and 1, so the
    // byte is 16 + 4 + 2 = 22.
    unsigned flags = 1u << LogicInput_RodAngle;
    if (LogicInput_Sign > 0) flags |= 1u << 5;
    if (LogicInput_Hold) flags |= 1u << 6;
    if (LogicInput_ULT) flags |= 1u << 7;
    unsigned b = 0;
    for (int j = 0; j < 8; ++j)
        if (flags & (1u << j)) b |= 1u << (7 - j);
    return static_cast<uint8_t>(b);
}

void CBattleHelper::DecodeCMD(uint8_t b, int32_t& LogicInput_RodAngle, int32_t& LogicInput_Sign,
                              bool& LogicInput_Hold, bool& LogicInput_ULT) {
    LogicInput_RodAngle = 0;
    LogicInput_Sign = -1;
    LogicInput_Hold = false;
    LogicInput_ULT = false;
    // Going upwards lets a later index overwrite an earlier one: with bits 7 and 4 both set, 0 is
    // replaced by 3. A byte of 0 keeps the defaults above.
    for (int32_t j = 0; j < 8; ++j) {
        if (!(b & (1u << (7 - j)))) continue;
        if (j <= 4)
            LogicInput_RodAngle = j;
        else if (j == 5)
            LogicInput_Sign = 1;
        else if (j == 6)
            LogicInput_Hold = true;
        else
            LogicInput_ULT = true;
    }
}

FInt3 CBattleHelper::GetDashForceDir(int32_t HorizontalAngle) {
    // 200 is clamped to 180 and reads entry 360, the last one.
    const int32_t a = HorizontalAngle < CBattleLUT::DashMinAngle   ? CBattleLUT::DashMinAngle
                      : HorizontalAngle > CBattleLUT::DashMaxAngle ? CBattleLUT::DashMaxAngle
                                                                   : HorizontalAngle;
    return CBattleLUT::DashForceDirLUT[static_cast<std::size_t>(a - CBattleLUT::DashMinAngle)];
}

FInt3 CBattleHelper::GetRodTipPosXY(int32_t HorizontalAngle) {
    const int32_t a = HorizontalAngle < CBattleLUT::RodMinAngle   ? CBattleLUT::RodMinAngle
                      : HorizontalAngle > CBattleLUT::RodMaxAngle ? CBattleLUT::RodMaxAngle
                                                                  : HorizontalAngle;
    return CBattleLUT::RodTipPosXYLUT[static_cast<std::size_t>(a - CBattleLUT::RodMinAngle)];
}

void CBattleHelper::GetRodForceByPosAngle(const FInt3& fishPos, int32_t RodAngle, FInt3& Forcedir,
                                          int32_t& forceValue) {
    // Computed before either output is written, so Forcedir may be the same object as fishPos. At
    // angle 0 a fish at (0, -1000, 30000) gives (0, 1000, -27000), about 27018 long.
    FInt3 d = GetRodTipPosXY(RodAngle) - fishPos;
    forceValue = FIXEDMATH::detail::Narrow32(d.magnitude());
    Forcedir = d.NormalizeTo(1000);
}

void CBattleHelper::SetRandomSeed(uint32_t seed) {
    FRandom.Seed(seed);
}
int32_t CBattleHelper::RandomRange(int32_t min, int32_t max) {
    return FRandom.Range(min, max);
}
// Leaves the script stream alone, so script draws do not shift the fight's.
void CBattleHelper::SetCRandomSeed(uint32_t seed) {
    FRandom_Core.Seed(seed);
}
int32_t CBattleHelper::CRandomRange(int32_t min, int32_t max) {
    return FRandom_Core.Range(min, max);
}

}  // namespace BattleCore
