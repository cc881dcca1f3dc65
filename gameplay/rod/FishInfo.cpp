/*
 * Searches for the mouth node only while none is set, keeping an assigned one.
 */
#include "gameplay/rod/FishInfo.h"

#include "core/extensions/TransformExtensiton.h"

namespace Gameplay {

void FishInfo::TryFindMouthHH() {
    if (!TransMouth) TransMouth = TransformExtensiton::FindChildExt(transform(), "HH_mouth");
}

}  // namespace Gameplay
