/*
 * The event handlers only record flags, and currentSelectionState works out the state from them on
 * each call, so there is no stored state to keep in step. A derived widget that overrides a
 * handler has to call the base version, as Slider does for OnPointerDown, or the flag is not
 * updated.
 */
#pragma once
// Base of the widgets a pointer or navigation can act on: interactable unless switched off or
// inside a non-interactable canvas group, with the state a transition would show.
#include "engine/events/EventHandlers.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIGraphic.h"

namespace OrlaxEngine::UI {

class Selectable : public Component,
                   public EventSystems::IPointerDownHandler,
                   public EventSystems::IPointerUpHandler,
                   public EventSystems::IPointerEnterHandler,
                   public EventSystems::IPointerExitHandler,
                   public EventSystems::ISelectHandler,
                   public EventSystems::IDeselectHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const {
        return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*this);
    }
    // The order of the tests is the priority: a widget that is pressed, selected and hovered
    // reports Pressed. Disabled hides the flags without clearing them.
    SelectionState currentSelectionState() const {
        if (!IsInteractable()) return SelectionState::Disabled;
        if (m_pressed) return SelectionState::Pressed;
        if (m_selected) return SelectionState::Selected;
        return m_hovered ? SelectionState::Highlighted : SelectionState::Normal;
    }

    // A press that starts while the widget is not interactable does not count, even if it becomes
    // interactable before release.
    void OnPointerDown(EventSystems::PointerEventData&) override { m_pressed = IsInteractable(); }
    void OnPointerUp(EventSystems::PointerEventData&) override { m_pressed = false; }
    void OnPointerEnter(EventSystems::PointerEventData&) override { m_hovered = true; }
    void OnPointerExit(EventSystems::PointerEventData&) override { m_hovered = false; }
    void OnSelect(EventSystems::BaseEventData&) override { m_selected = true; }
    void OnDeselect(EventSystems::BaseEventData&) override { m_selected = false; }

private:
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_selected = false;
};

}  // namespace OrlaxEngine::UI
