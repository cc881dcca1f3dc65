#pragma once
// What the UI event system passes to handlers: the base (used flag, selected object), pointer
// data for one finger or mouse button, and navigation data.
#include <vector>

#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class Zorvid;
}

namespace OrlaxEngine::EventSystems {

class BaseRaycaster;

struct RaycastResult {
    Ref<Zorvid> zorvid;
    BaseRaycaster* module = nullptr;
    float distance = 0;
    int index = 0;         // position in its raycaster's list
    int depth = 0;         // draw order within a canvas: higher is on top
    int sortingOrder = 0;  // the canvas's
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    bool isValid() const { return zorvid.Get() != nullptr && module != nullptr; }
};

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used() const { return m_used; }
    void Use() { m_used = true; }
    void Reset() { m_used = false; }
    Ref<Zorvid> selectedObject;

private:
    bool m_used = false;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
public:
    int pointerId = 0;  // finger id, or -1 / -2 / -3 for the mouse buttons
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    int clickCount = 0;
    float clickTime = 0;
    InputButton button = InputButton::Left;
    bool eligibleForClick = false;
    bool dragging = false;
    Ref<Zorvid> pointerEnter;
    Ref<Zorvid> pointerPress;
    Ref<Zorvid> rawPointerPress;
    Ref<Zorvid> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<Zorvid>> hovered;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
public:
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace OrlaxEngine::EventSystems
