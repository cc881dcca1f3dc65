#pragma once
// Base of the UI widgets that draw: a tint colour and whether pointer rays stop on it. The
// headless player draws nothing, so the widgets are records that scripts and tests read; the
// geometry they would draw comes from PopulateMesh.
#include <memory>

#include "engine/maths/Color.h"
#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine {
class Camera;
class Material;
class RectTransform;
}  // namespace OrlaxEngine

namespace OrlaxEngine::UI {

class Canvas;
class VertexHelper;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;  // none: the UI kit's default material

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above the object.
    Canvas* canvas() const;
    // The vertices of the widget's rectangle (one quad by default).
    virtual void PopulateMesh(VertexHelper& vh) const;
    // Whether a pointer at the screen point stops here: inside the rectangle and not clipped
    // away by a mask above.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;
    void CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) { color.a = alpha; }
};

}  // namespace OrlaxEngine::UI
