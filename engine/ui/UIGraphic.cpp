/*
 * Gives widgets their default geometry and hit test, both based on the object's RectTransform, and
 * finds the canvas they belong to by walking up the parents. A hit must lie in the widget's own
 * rectangle and in that of each enabled mask above it.
 */
#include "engine/ui/UIGraphic.h"

#include "engine/maths/Color32.h"
#include "engine/objects/Transform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIMask.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIVertexHelper.h"

namespace OrlaxEngine::UI {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    // A disabled canvas is passed over and the walk continues above it.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Graphic::PopulateMesh(VertexHelper& vh) const {
    // Cleared first, so without a rectangle the result is an empty mesh, not old vertices.
    vh.Clear();
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const Color32 c(color);
    // Corners run from lower left through upper left to lower right, each paired with its matching
    // UV corner.
    vh.AddUIVertexQuad(
        {Vertex({r.xMin(), r.yMin(), 0}, c, {0, 0}), Vertex({r.xMin(), r.yMax(), 0}, c, {0, 1}),
         Vertex({r.xMax(), r.yMax(), 0}, c, {1, 1}), Vertex({r.xMax(), r.yMin(), 0}, c, {1, 0})});
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    const RectTransform* rt = rectTransform();
    if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera))
        return false;
    // Starts at the parent, so a mask does not clip a graphic on its own object.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        for (Mask* m : t->GetComponents<Mask>())
            if (m->isActiveAndEnabled() && !m->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    return true;
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    const auto* rt = GetComponent<RectTransform>();
    // A mask without a rectangle clips nothing.
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

}  // namespace OrlaxEngine::UI
