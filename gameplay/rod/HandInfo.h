#pragma once
// Rebinds a skinned hand mesh to the hand bones of a rod: the renderer's bone list at creation is
// kept, and each of its bones is swapped for the rod's bone of the same name. Main thread only.
#include <vector>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Renderer.h"

namespace Gameplay {

class RodController;

class HandInfo : public OrlaxEngine::Component {
public:
    OrlaxEngine::Ref<OrlaxEngine::SkinnedMeshRenderer> SMR;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>> SMRbones;

    // The creation step: keeps the renderer's bone list as it is now.
    void Awake() override;
    void SetBones(const std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>>& bones);
    // The rod's bones under the names of the kept list, in its order; names the rod lacks drop out.
    void SetBonesByController(const RodController* rc);
    bool IsBoneEmpty() const;
};

}  // namespace Gameplay
