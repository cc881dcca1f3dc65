/*
 * Swaps a hand mesh's bones for a rod's by name. Names come from the list saved in Awake, not from
 * the renderer's current bones, so changing rods again starts from the full original list.
 */
#include "gameplay/rod/HandInfo.h"

#include "engine/objects/Zorvid.h"
#include "gameplay/rod/RodController.h"

namespace Gameplay {

void HandInfo::Awake() {
    if (SMR) SMRbones = SMR->bones;
}

void HandInfo::SetBones(const std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>>& bones) {
    if (SMR) SMR->bones = bones;
}

void HandInfo::SetBonesByController(const RodController* rc) {
    if (!SMR || !rc) return;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>> rebound;
    rebound.reserve(SMRbones.size());
    for (const auto& bone : SMRbones) {
        OrlaxEngine::Transform* t = bone.Get();
        // A saved bone destroyed since Awake has no name to look up.
        if (!t) continue;
        auto it = rc->handBoneDict.find(t->zorvid()->name());
        if (it != rc->handBoneDict.end()) rebound.push_back(it->second);
    }
    SMR->bones = std::move(rebound);
}

bool HandInfo::IsBoneEmpty() const {
    return !SMR || SMR->bones.empty();
}

}  // namespace Gameplay
