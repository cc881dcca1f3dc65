#pragma once
// Alpha, interactivity and raycast blocking for everything under an object. Groups multiply
// down the parents until one ignores its parents.
#include "engine/objects/Component.h"

namespace OrlaxEngine::UI {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values of the groups on and above an object.
    static float EffectiveAlpha(const Component& c);
    static bool AllowsInteraction(const Component& c);
    static bool AllowsRaycasts(const Component& c);
};

}  // namespace OrlaxEngine::UI
