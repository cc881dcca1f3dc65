/*
 * Moves a content rectangle beneath a viewport in response to drags, the wheel, code and the frame
 * update. Each route works out a displacement and passes it to Move, which drops the disabled
 * axes, applies clamping and raises onValueChanged. Bounds expresses the content in the viewport's
 * space, and the edge and normalised-position arithmetic builds on its result. Dragging also
 * records a velocity, which LateUpdate spends once the drag has ended.
 */
#include "engine/ui/UIScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/Transform.h"
#include "engine/runtime/Time.h"

namespace OrlaxEngine::UI {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

// Two opposite corners are enough; min and fabs keep the result ordered if the content is mirrored
// relative to the viewport. On false the outputs are left untouched.
bool ScrollRect::Bounds(Vector2& contentMin, Vector2& contentSize, Rect& view) const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v || !c->transform() || !v->transform()) return false;
    const auto corners = c->GetWorldCorners();
    const Vector3 lo = v->transform()->InverseTransformPoint(corners[0]);
    const Vector3 hi = v->transform()->InverseTransformPoint(corners[2]);
    contentMin = {std::min(lo.x, hi.x), std::min(lo.y, hi.y)};
    contentSize = {std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
    view = v->rect();
    return true;
}

// Returns the correction to add once delta is applied, not a distance: with a view of 0..100 and
// content of 0..300, a delta of 20 puts the left edge at 20 and gives -20.
Vector2 ScrollRect::Overshoot(Vector2 delta) const {
    Vector2 min, size;
    Rect view;
    if (!Bounds(min, size, view)) return {};
    Vector2 offset;
    const Vector2 pivot = content->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float viewMin = axis == 0 ? view.xMin() : view.yMin();
        const float viewSize = axis == 0 ? view.width : view.height;
        float lo = (axis == 0 ? min.x : min.y) + (axis == 0 ? delta.x : delta.y);
        float extent = axis == 0 ? size.x : size.y;
        // With a view of 100, content of 60 and pivot 1, lo drops by 40, so the content rests
        // against the far edge with no correction.
        if (extent < viewSize) {  // a small content counts as view-sized around its pivot
            const float excess = viewSize - extent;
            lo -= excess * (axis == 0 ? pivot.x : pivot.y);
            extent = viewSize;
        }
        float& o = axis == 0 ? offset.x : offset.y;
        if (lo > viewMin)
            o = viewMin - lo;
        else if (lo + extent < viewMin + viewSize)
            o = viewMin + viewSize - (lo + extent);
    }
    return offset;
}

void ScrollRect::Move(Vector2 delta) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (movementType == MovementType::Clamped) delta += Overshoot(delta);
    if (delta.sqrMagnitude() == 0) return;
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
    const Vector2 now = normalizedPosition();
    // Content that fits the view on both axes stays at 0, 0, so moving it again raises no further
    // event.
    if (now != m_lastNormalized) {
        m_lastNormalized = now;
        onValueChanged.Invoke(now);
    }
}

Vector2 ScrollRect::normalizedPosition() const {
    Vector2 min, size;
    Rect view;
    if (!Bounds(min, size, view)) return {};
    // A view of 0..100 over content of 300 starting at -50 gives 50 / 200 = 0.25. The result is
    // not clamped, so overshoot reads below 0 or above 1.
    auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize) {
        const float hidden = contentSize - viewSize;
        return hidden <= 0 ? 0.0f : (viewMin - contentMin) / hidden;
    };
    return {axis(view.xMin(), view.width, min.x, size.x), axis(view.yMin(), view.height, min.y, size.y)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    Vector2 min, size;
    Rect view;
    if (!Bounds(min, size, view)) return;
    const Vector2 hidden(std::max(0.0f, size.x - view.width), std::max(0.0f, size.y - view.height));
    // Inverse of normalizedPosition: 0.25 with 200 hidden puts the content's edge at -50.
    const Vector2 target(view.xMin() - p.x * hidden.x, view.yMin() - p.y * hidden.y);
    const MovementType keep = movementType;
    movementType = MovementType::Unrestricted;  // the position asked for is the position given
    Move(target - min);
    movementType = keep;
}

void ScrollRect::OnBeginDrag(EventSystems::PointerEventData&) {
    m_dragging = true;
    velocity = {};
}

void ScrollRect::OnDrag(EventSystems::PointerEventData& d) {
    if (!m_dragging) return;
    Move(d.delta);
    const float dt = Time::unscaledDeltaTime();
    // Blends towards the latest pointer speed to smooth out jitter; a 0.02 s frame moves the
    // velocity a fifth of the way.
    if (dt > 0) velocity = Vector2::Lerp(velocity, d.delta / dt, std::min(1.0f, dt * 10.0f));
}

void ScrollRect::OnScroll(EventSystems::PointerEventData& d) {
    Vector2 delta = d.scrollDelta;
    delta.y = -delta.y;  // wheel up shows what is above
    // With one axis enabled, the stronger wheel movement on the other axis drives it.
    if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    Move(delta * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    const float dt = Time::unscaledDeltaTime();
    if (m_dragging || dt <= 0) return;
    if (inertia && velocity.sqrMagnitude() > 0) {
        Move(velocity * dt);
        // Raising the rate to dt makes the decay independent of frame rate: 0.135 leaves 13.5% of
        // the speed after one second.
        velocity *= std::pow(decelerationRate, dt);
        if (velocity.magnitude() < 1) velocity = {};
    } else {
        velocity = {};
    }
    if (movementType == MovementType::Elastic) {
        const Vector2 back = Overshoot({});
        if (back.sqrMagnitude() > 0) {
            // Elasticity 0.1 and a 0.02 s frame return a fifth of the overshoot; the cap stops a
            // long frame from passing the edge, and the floor avoids dividing by zero.
            Move(back * std::min(1.0f, dt / std::max(elasticity, 1e-4f)));
            if (back.x != 0) velocity.x = 0;
            if (back.y != 0) velocity.y = 0;
        }
    }
}

}  // namespace OrlaxEngine::UI
