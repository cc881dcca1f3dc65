/*
 * Every change of value or bounds goes through Set, so the value is limited again and listeners
 * hear only real changes. Pointer handling adds to Selectable's press tracking.
 */
#pragma once
// A value between a minimum and a maximum, set by code or by pressing and dragging along the
// slider's rectangle.
#include "engine/events/Event.h"
#include "engine/ui/UISelectable.h"

namespace OrlaxEngine::UI {

class Slider : public Selectable,
               public EventSystems::IDragHandler,
               public EventSystems::IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    // Sets the current value again so that it fits the new range, notifying if it moves. Bounds
    // change one at a time: going from 0..1 to 10..20 with value 0.5, the minimum first gives 1
    // and the maximum then gives 10.
    void SetMinValue(float v) {
        m_min = v;
        Set(m_value, true);
    }
    void SetMaxValue(float v) {
        m_max = v;
        Set(m_value, true);
    }
    float value() const { return m_value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(EventSystems::PointerEventData& d) override;
    void OnDrag(EventSystems::PointerEventData& d) override;
    void OnInitializePotentialDrag(EventSystems::PointerEventData&) override {}

private:
    void Set(float v, bool notify);
    void FollowPointer(const EventSystems::PointerEventData& d);

    float m_min = 0, m_max = 1, m_value = 0;
};

}  // namespace OrlaxEngine::UI
