/*
 * Computes the natural size of sprites and textures and applies it to the widget's rectangle.
 */
#include "engine/ui/UIImage.h"

#include "engine/ui/UICanvas.h"
#include "engine/ui/UIRectTransform.h"

namespace OrlaxEngine::UI {

Vector2 Image::nativeSize() const {
    const auto& s = activeSprite();
    if (!s) return {};
    // Sprite pixels per unit against the canvas's reference pixels per unit.
    const Canvas* c = canvas();
    const float ref = c ? c->referencePixelsPerUnit : 100.0f;
    const float ppu = s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100.0f;
    // A sprite 200 pixels wide at 50 pixels per unit, against a reference of 100, becomes 400
    // units wide.
    return Vector2(s->rect.width, s->rect.height) * (ref / ppu);
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !activeSprite()) return;
    const Vector2 size = nativeSize();
    // With both anchors on one point the parent adds nothing, so the size delta is the full size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(size);
}

void RawImage::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !texture) return;
    rt->SetAnchorMax(rt->anchorMin());
    // A 256 pixel wide texture with a UV width of 0.5 gives 128; no pixels-per-unit scaling
    // applies.
    rt->SetSizeDelta({texture->width * uvRect.width, texture->height * uvRect.height});
}

}  // namespace OrlaxEngine::UI
