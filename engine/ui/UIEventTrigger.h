#pragma once
// Pointer and navigation events of the UI event system as a list of (event type, callback)
// entries on an object. The event system delivers to it like to any handler; Raise stands for
// delivering an event directly.
#include <functional>
#include <utility>
#include <vector>

#include "engine/events/EventData.h"
#include "engine/events/EventHandlers.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine::EventSystems {

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        std::function<void(PointerEventData&)> callback;
    };

    std::vector<Entry> triggers;

    // Calls the entries of that type in order. The list is read afresh by position, so an entry
    // may remove entries (those after it are skipped when gone).
    void Raise(EventTriggerType type, PointerEventData& data) {
        if (!isActiveAndEnabled()) return;
        for (std::size_t i = 0; i < triggers.size(); ++i) {
            if (triggers[i].eventID != type || !triggers[i].callback) continue;
            auto callback = triggers[i].callback;  // the entry may be removed while it runs
            callback(data);
        }
    }

    void OnPointerEnter(PointerEventData& d) override { Raise(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Raise(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Raise(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Raise(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Raise(EventTriggerType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override {
        Raise(EventTriggerType::InitializePotentialDrag, d);
    }
    void OnBeginDrag(PointerEventData& d) override { Raise(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Raise(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Raise(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { Raise(EventTriggerType::Drop, d); }
    void OnScroll(PointerEventData& d) override { Raise(EventTriggerType::Scroll, d); }
    void OnUpdateSelected(BaseEventData& d) override { RaiseBase(EventTriggerType::UpdateSelected, d); }
    void OnSelect(BaseEventData& d) override { RaiseBase(EventTriggerType::Select, d); }
    void OnDeselect(BaseEventData& d) override { RaiseBase(EventTriggerType::Deselect, d); }
    void OnMove(AxisEventData& d) override { RaiseBase(EventTriggerType::Move, d); }
    void OnSubmit(BaseEventData& d) override { RaiseBase(EventTriggerType::Submit, d); }
    void OnCancel(BaseEventData& d) override { RaiseBase(EventTriggerType::Cancel, d); }

private:
    // Entries take pointer data; other events pass theirs as pointer data without a pointer.
    void RaiseBase(EventTriggerType type, BaseEventData& d) {
        if (auto* p = dynamic_cast<PointerEventData*>(&d)) return Raise(type, *p);
        PointerEventData data;
        data.selectedObject = d.selectedObject;
        Raise(type, data);
        if (data.used()) d.Use();
    }
};

}  // namespace OrlaxEngine::EventSystems
