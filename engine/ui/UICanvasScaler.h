#pragma once
// Scales a canvas to the screen: constant pixel size, or with the screen against a reference
// resolution, matching width, height or a blend of both (in log space).
#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine::UI {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 width, 1 height

    // The factor for the current screen; also written to the canvas on the object.
    float Apply();

protected:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace OrlaxEngine::UI
