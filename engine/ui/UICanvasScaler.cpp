/*
 * Works out one scale factor from the screen and the reference resolution, and hands it to a
 * canvas on the same object, where FitScreen divides the screen by it.
 */
#include "engine/ui/UICanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Screen.h"
#include "engine/ui/UICanvas.h"

namespace OrlaxEngine::UI {

float CanvasScaler::Apply() {
    float factor = scaleFactor;
    // Any other mode, or a reference side of zero or less, keeps scaleFactor and avoids a division
    // by zero.
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
        referenceResolution.y > 0) {
        const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                const float lw = std::log2(sw / referenceResolution.x),
                            lh = std::log2(sh / referenceResolution.y);
                // Reference 800x600 on a 1600x600 screen gives lw = 1 and lh = 0; a match of 0.5
                // yields 2^0.5, about 1.41.
                factor = std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
                break;
            }
            case ScreenMatchMode::Expand:
                factor = std::min(sw / referenceResolution.x, sh / referenceResolution.y);
                break;
            case ScreenMatchMode::Shrink:
                factor = std::max(sw / referenceResolution.x, sh / referenceResolution.y);
                break;
        }
    }
    if (auto* canvas = GetComponent<Canvas>()) canvas->scaleFactor = factor;
    return factor;
}

}  // namespace OrlaxEngine::UI
