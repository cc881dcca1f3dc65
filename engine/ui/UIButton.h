#pragma once
#include "engine/events/Event.h"
#include "engine/ui/UISelectable.h"

namespace OrlaxEngine::UI {

// A clickable UI widget: a left click or a submit presses it. Press stands for the event
// system's click on it.
class Button : public Selectable,
               public EventSystems::IPointerClickHandler,
               public EventSystems::ISubmitHandler {
public:
    Event<> onClick;

    // Clicks an enabled, active, interactable button; false when the click was refused.
    bool Press() {
        if (!IsInteractable()) return false;
        onClick.Invoke();
        return true;
    }

    void OnPointerClick(EventSystems::PointerEventData& d) override {
        if (d.button == EventSystems::InputButton::Left) Press();
    }
    void OnSubmit(EventSystems::BaseEventData&) override { Press(); }
};

}  // namespace OrlaxEngine::UI
