#include "gameplay/rod/FishInfo.h"

#include "core/TransformExtensiton.h"

namespace Gameplay {

void FishInfo::TryFindMouthHH() {
    if (!TransMouth) TransMouth = TransformExtensiton::FindChildExt(transform(), "HH_mouth");
}

}  // namespace Gameplay
