#pragma once
// Static toolbox of the fight shared by the fight model and the scripts: the one-byte input
// command of a fight step, the dash-direction and rod-tip lookups, the rod's pull on a fish, and the two
// process-wide random streams. The streams are unlocked: one fight at a time, on the main thread, and a fight
// repeats only when its draws come in the same order.
#include <cstdint>

#include "fixedmath/FInt3.h"
#include "fixedmath/FRandom.h"

namespace BattleCore {

class CBattleHelper {
public:
    // The input byte of a step: bits 7 to 3 rod index 0 to 4 (the lowest set bit wins; none set
    // is index 0), bit 2 sign (+1 when set, -1 when clear), bit 1 hold, bit 0 ULT.
    // An index of 5 to 7 sets the sign, hold or ULT bit instead; beyond 0 ... 7 it throws
    // std::out_of_range. A sign of 0 or below encodes as -1.
    static uint8_t EncodeCMD(int32_t LogicInput_RodAngle, int32_t LogicInput_Sign, bool LogicInput_Hold,
                             bool LogicInput_ULT);
    static void DecodeCMD(uint8_t b, int32_t& LogicInput_RodAngle, int32_t& LogicInput_Sign,
                          bool& LogicInput_Hold, bool& LogicInput_ULT);

    // The script stream (SetRandomSeed, RandomRange) and the battle stream (SetCRandomSeed,
    // CRandomRange). Unseeded, each behaves as seeded with 5489.
    static inline FIXEDMATH::FRandom FRandom;
    static inline FIXEDMATH::FRandom FRandom_Core;

    // Table copies; angles beyond the tables are clamped (dash -180 ... 180, rod -80 ... 80).
    static FIXEDMATH::FInt3 GetDashForceDir(int32_t HorizontalAngle);
    static FIXEDMATH::FInt3 GetRodTipPosXY(int32_t HorizontalAngle);
    // From the fish to the rod tip of the angle: the direction of length 1000 (zero when the
    // fish is at the tip) and the distance in raw thousandths.
    static void GetRodForceByPosAngle(const FIXEDMATH::FInt3& fishPos, int32_t RodAngle,
                                      FIXEDMATH::FInt3& Forcedir, int32_t& forceValue);

    static void SetRandomSeed(uint32_t seed);
    // min ... max inclusive; max < min gives min. Always one draw.
    static int32_t RandomRange(int32_t min, int32_t max);
    static void SetCRandomSeed(uint32_t seed);
    static int32_t CRandomRange(int32_t min, int32_t max);
};

}  // namespace BattleCore
