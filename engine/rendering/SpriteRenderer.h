#pragma once
#include <memory>

#include "engine/assets/Assets.h"
#include "engine/maths/Color.h"
#include "engine/rendering/Renderer.h"

namespace OrlaxEngine {

// Draws a sprite in the scene (a record in the headless player).
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    Bounds localBounds() const override {
        return sprite ? Bounds(Vector3::zero(), {sprite->boundsSize().x, sprite->boundsSize().y, 0})
                      : Bounds();
    }
};

}  // namespace OrlaxEngine
