#pragma once
// A fish model's mouth, found by name below the model when the template does not set it.
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"

namespace Gameplay {

class FishInfo : public OrlaxEngine::Component {
public:
    OrlaxEngine::Ref<OrlaxEngine::Transform> TransMouth;

    // Unless set, the first node named "HH_mouth" of the depth-first search from the fish itself.
    void TryFindMouthHH();

protected:
    void Awake() override { TryFindMouthHH(); }
};

}  // namespace Gameplay
