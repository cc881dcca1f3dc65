#pragma once
// Clips what is under an object to its rectangle: children outside it neither show nor take
// pointer rays. RectMask2D clips the same way without a graphic of its own.
#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine {
class Camera;
}

namespace OrlaxEngine::UI {

class Mask : public Component {
public:
    bool showMaskGraphic = true;
    // The screen point lies inside the masked area.
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const;
};

class RectMask2D : public Mask {};

}  // namespace OrlaxEngine::UI
