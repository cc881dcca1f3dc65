/*
 * Turns pointer positions and code requests into a value within the slider's range. A press or
 * drag becomes a fraction of the rectangle in FollowPointer, then passes through
 * SetNormalizedValue and SetValue to Set, which alone stores the value and raises the event.
 */
#include "engine/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIRectTransform.h"

namespace OrlaxEngine::UI {

float Slider::normalizedValue() const {
    return m_max == m_min ? 0.0f : std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(m_min + (m_max - m_min) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
    // Sorted because std::clamp needs its lower bound first, while the minimum may exceed the
    // maximum.
    float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::nearbyint(v);
    if (v == m_value) return;
    m_value = v;
    if (notify) onValueChanged.Invoke(m_value);
}

void Slider::FollowPointer(const EventSystems::PointerEventData& d) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Camera* cam = nullptr;
    // Takes the camera of the nearest canvas above that has one; otherwise it stays null.
    for (Transform* t = transform(); t && !cam; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>()) cam = c->eventCamera();
    auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, d.position, cam);
    if (!local) return;
    const Rect r = rt->rect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // Measured from the rectangle's edge, so the pivot drops out: r.x -100, width 200 and local x
    // 50 give 0.75, or 0.25 from right to left.
    float t = horizontal ? (r.width != 0 ? (local->x - r.x) / r.width : 0)
                         : (r.height != 0 ? (local->y - r.y) / r.height : 0);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(EventSystems::PointerEventData& d) {
    Selectable::OnPointerDown(d);
    FollowPointer(d);
}

void Slider::OnDrag(EventSystems::PointerEventData& d) {
    FollowPointer(d);
}

}  // namespace OrlaxEngine::UI
