/*
 * Generates one abstract struct per UI event, each pairing a pure virtual method with the data
 * type it receives. The templates in ExecuteEvents take such a struct as H, type their data
 * parameter from H::Data, find matching components by dynamic_cast and deliver through H::Call.
 */
#pragma once
// The handler interfaces of the UI event system. A component takes an event by deriving from
// its interface; ExecuteEvents finds it by the interface type.
#include "engine/events/EventData.h"

namespace OrlaxEngine::EventSystems {

// Call gives every interface one common entry point, since a template knows H but not its method's
// name: for IDropHandler, Call(h, d) runs h.OnDrop(d).
#define ORLAX_EVENT_HANDLER(Interface, Method, DataType)             \
    struct Interface {                                               \
        using Data = DataType;                                       \
        virtual ~Interface() = default;                              \
        virtual void Method(DataType& eventData) = 0;                \
        static void Call(Interface& h, DataType& d) { h.Method(d); } \
    };

// A component may derive from several of these; inside it, Data and Call must then be qualified
// with the interface name, or the lookup is ambiguous.
ORLAX_EVENT_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
ORLAX_EVENT_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
ORLAX_EVENT_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
ORLAX_EVENT_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
ORLAX_EVENT_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
ORLAX_EVENT_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ORLAX_EVENT_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
ORLAX_EVENT_HANDLER(IDragHandler, OnDrag, PointerEventData)
ORLAX_EVENT_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
ORLAX_EVENT_HANDLER(IDropHandler, OnDrop, PointerEventData)
ORLAX_EVENT_HANDLER(IScrollHandler, OnScroll, PointerEventData)
ORLAX_EVENT_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
ORLAX_EVENT_HANDLER(ISelectHandler, OnSelect, BaseEventData)
ORLAX_EVENT_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
ORLAX_EVENT_HANDLER(IMoveHandler, OnMove, AxisEventData)
ORLAX_EVENT_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
ORLAX_EVENT_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef ORLAX_EVENT_HANDLER

}  // namespace OrlaxEngine::EventSystems
