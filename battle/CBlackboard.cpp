/*
 * Builds a notebook with its default values and lists six value types in supportType.
 */
#include "battle/CBlackboard.h"

namespace BattleCore {

CBlackboard::CBlackboard()
    : supportType{typeid(FIXEDMATH::FInt), typeid(FIXEDMATH::FInt2), typeid(FIXEDMATH::FInt3),
                  typeid(int32_t),         typeid(int64_t),          typeid(FIXEDMATH::FFactor)} {}

}  // namespace BattleCore
