/*
 * Finds the outermost enabled canvas above a canvas, and fits a root overlay canvas to the screen.
 * Nested canvases and other render modes are left untouched.
 */
#include "engine/ui/UICanvas.h"

#include "engine/objects/Transform.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/UIRectTransform.h"

namespace OrlaxEngine::UI {

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // The climb goes on past the first match, so the topmost enabled canvas wins.
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
    return root;
}

void Canvas::FitScreen() {
    if (renderMode != RenderMode::ScreenSpaceOverlay || rootCanvas() != this) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float s = scaleFactor > 0 ? scaleFactor : 1.0f;
    // Size and scale cancel out: 800 x 600 at factor 2 becomes 400 x 300 units scaled by 2.
    if (rt->sizeDelta() != Vector2(w / s, h / s)) rt->SetSizeDelta({w / s, h / s});
    transform()->SetLocalScale({s, s, s});
    transform()->SetPosition({w * 0.5f, h * 0.5f, 0});
}

}  // namespace OrlaxEngine::UI
