#pragma once
// The UI event system: the selected object, the hit list under a pointer from every raycaster
// (topmost first), and the input module that turns the frame's input into events. The most
// recently enabled one is current. Tests may fix the hit list of a pointer.
#include <map>
#include <vector>

#include "engine/events/EventData.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine::EventSystems {

class BaseInputModule;

class EventSystem : public Component {
public:
    EventSystem();
    ~EventSystem() override;

    static EventSystem* current();

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    Zorvid* currentSelectedGameObject() const { return m_selected.Get(); }
    // Deselect goes to the old object, Select to the new one.
    void SetSelectedGameObject(Zorvid* selected);
    bool alreadySelecting() const { return m_selecting; }

    // Every raycaster's hits merged: overlay canvases first (higher sorting order first), then
    // by camera depth; within a raycaster by sorting order, depth (top first), distance, index.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const;
    // The pointer's last position hit an object (-1: the mouse).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Test hook: the hit list of a pointer, nearest first, instead of the raycasters'.
    void SetFakeHits(int pointerId, std::vector<Zorvid*> hits);
    void ClearFakeHits();

    BaseInputModule* currentInputModule() const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    friend class BaseInputModule;
    Ref<Zorvid> m_selected;
    bool m_selecting = false;
    std::map<int, std::vector<Ref<Zorvid>>> m_fakeHits;
};

}  // namespace OrlaxEngine::EventSystems
