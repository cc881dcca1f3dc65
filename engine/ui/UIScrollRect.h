#pragma once
// A viewport onto a larger content rectangle that drags and scrolls along the enabled axes,
// with inertia after a drag and clamping or elastic return at the edges. The normalised
// position runs 0..1 from the content's left / bottom edge to its right / top edge.
#include "engine/events/Event.h"
#include "engine/events/EventHandlers.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/ui/UIRectTransform.h"

namespace OrlaxEngine::UI {

class ScrollRect : public Component,
                   public EventSystems::IInitializePotentialDragHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the object's own rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    Vector2 velocity;
    Event<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }
    void StopMovement() { velocity = {}; }
    bool dragging() const { return m_dragging; }

    void OnInitializePotentialDrag(EventSystems::PointerEventData&) override { velocity = {}; }
    void OnBeginDrag(EventSystems::PointerEventData&) override;
    void OnDrag(EventSystems::PointerEventData& d) override;
    void OnEndDrag(EventSystems::PointerEventData&) override { m_dragging = false; }
    void OnScroll(EventSystems::PointerEventData& d) override;

protected:
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // Content's lower-left corner and size in the viewport's space, and the viewport's rect.
    bool Bounds(Vector2& contentMin, Vector2& contentSize, Rect& view) const;
    // How far the content lies outside where it may be (zero when inside).
    Vector2 Overshoot(Vector2 delta) const;
    void Move(Vector2 delta);

    bool m_dragging = false;
    Vector2 m_lastNormalized{-1, -1};
};

}  // namespace OrlaxEngine::UI
