#pragma once
#include <memory>

#include "engine/assets/Assets.h"
#include "engine/ui/UIGraphic.h"

namespace OrlaxEngine::UI {

// A UI widget showing a sprite: whole, sliced, tiled or filled to a fraction.
class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> overrideSprite;  // shown instead of sprite when set
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float v) { m_fillAmount = v < 0 ? 0 : (v > 1 ? 1 : v); }
    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    // The sprite's size in canvas units; zero without a sprite.
    Vector2 nativeSize() const;
    // Sizes the rectangle to the native size.
    void SetNativeSize();

private:
    float m_fillAmount = 1.0f;
};

// A UI widget showing a texture through a UV rectangle.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize();
};

}  // namespace OrlaxEngine::UI
