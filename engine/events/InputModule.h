#pragma once
// Input modules turn the frame's Input into UI events. The standalone module handles touches
// (each finger its own pointer), else the mouse (pointer -1), and navigation through named
// axes and buttons: moves, submit and cancel go to the selected object.
#include <map>
#include <string>

#include "engine/events/EventData.h"
#include "engine/events/Input.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine::EventSystems {

class EventSystem;

class BaseInputModule : public Component {
public:
    virtual void Process() = 0;
    bool IsPointerOverGameObject(int pointerId) const;
    // The pointer's data as last processed; null before its first event.
    const PointerEventData* GetLastPointerEventData(int pointerId) const;

protected:
    EventSystem* eventSystem() const;
    PointerEventData& PointerData(int pointerId);
    // Topmost hit at the data's position, into pointerCurrentRaycast.
    Zorvid* RaycastTop(PointerEventData& data);
    // Exit events up from the old hovered object, enter events up to the new one, sparing the
    // parents they share.
    void HandlePointerExitAndEnter(PointerEventData& data, Zorvid* newEnter);
    // Press, drag and release of one pointer this frame.
    void ProcessPress(PointerEventData& data, Zorvid* current, bool pressed, bool released);
    void ProcessDrag(PointerEventData& data);

    std::map<int, PointerEventData> m_pointers;
};

class StandaloneInputModule : public BaseInputModule {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    float inputActionsPerSecond = 10;
    float repeatDelay = 0.5f;

    void Process() override;

protected:
    // For modules that walk the touches their own way.
    void ProcessTouch(const Touch& touch);
    void ProcessMouse();
    void ProcessNavigation();

private:
    Vector2 m_lastMouse;
    bool m_mouseSeen = false;
    float m_nextMoveTime = 0;
    int m_consecutiveMoves = 0;
    MoveDirection m_lastMoveDir = MoveDirection::None;
};

}  // namespace OrlaxEngine::EventSystems
