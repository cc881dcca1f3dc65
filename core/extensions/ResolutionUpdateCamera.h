#pragma once
// Places its object for a wide or a narrow screen once, when created.
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"

namespace Framework::Utils::OrlaxEx {

class ResolutionUpdateCamera : public OrlaxEngine::Component {
public:
    // Set by the scene: local positions for screens wider than 1.65 : 1 and for the others.
    OrlaxEngine::Vector3 Pos_Greater;
    OrlaxEngine::Vector3 Pos_Smaller;

protected:
    void Awake() override;
};

}  // namespace Framework::Utils::OrlaxEx
