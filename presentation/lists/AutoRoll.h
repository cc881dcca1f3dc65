#pragma once
// Scrolls a list while the pointer rests near the screen's top or bottom edge.
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine::UI {
class ScrollRect;
}

class AutoRoll : public OrlaxEngine::Component {
public:
    float moveSpeed = 0.02f;  // normalised position per frame
    float topEdgeDistance = 600;
    float bottomEdgeDistance = 200;

    void StartRoll() { openAutoRoll = true; }
    void StopRoll() { openAutoRoll = false; }

protected:
    void Start() override;
    void Update() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::UI::ScrollRect> scroll;
    float speed = 0;
    bool openAutoRoll = false;
};
