#pragma once
// The root of a UI screen. Disabling the component hides everything drawn under it. An overlay
// canvas draws over every camera; a camera canvas is seen through its world camera.
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/rendering/Camera.h"

namespace OrlaxEngine::UI {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
public:
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float scaleFactor = 1.0f;  // set by a canvas scaler
    float referencePixelsPerUnit = 100.0f;
    bool overrideSorting = false;

    // The camera events on this canvas are seen through; null for an overlay.
    Camera* eventCamera() const {
        return renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : worldCamera.Get();
    }
    // The outermost canvas above (itself when it is the root).
    Canvas* rootCanvas() const;
    // A root overlay canvas covers the screen: its rectangle is the screen divided by the scale
    // factor, placed so that world and screen points coincide. Done on enable and every frame.
    void FitScreen();

protected:
    void OnEnable() override { FitScreen(); }
    void LateUpdate() override { FitScreen(); }
};

}  // namespace OrlaxEngine::UI
