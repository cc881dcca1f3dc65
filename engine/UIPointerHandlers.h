#pragma once
// Handler interfaces of the UI event system: a component that implements one receives that
// pointer event for its object. Looked up on objects with GetComponent / GetComponentInParent.
#include "engine/UIEventTrigger.h"

namespace OrlaxEngine::EventSystems {

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace OrlaxEngine::EventSystems
